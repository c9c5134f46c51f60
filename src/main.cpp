/*
 * Hands control to the shell; a normal return exits with 0.
 */
#include "shell/run.hpp"

int main() { nrv::shell::run(); }
