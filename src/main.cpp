#include "lib/run.hpp"

int main() { nrv::shell::run(); }
