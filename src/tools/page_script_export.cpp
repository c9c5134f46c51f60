// Writes the page script as the shell serves it, with the names the page
// tests' shell emulation needs to stand in for the web view's message
// handler: {"handler", "bridge", "channelPrefix", "script"}.
#include <cstdio>
#include <fstream>

#include "bridge/message.hpp"
#include "bridge/names.hpp"
#include "bridge/page_script.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: page_script_export OUTPUT.json\n");
        return 2;
    }
    using nrv::bridge::Json;
    const Json out = {
        {"handler", std::string(nrv::bridge::message_handler)},
        {"bridge", std::string(nrv::bridge::bridge_global)},
        {"channelPrefix", std::string(nrv::bridge::channel_prefix)},
        // In the shell the world's script runs in a world of its own with the
        // load's key; a page test runs all three in the page.
        {"script", nrv::bridge::world_script() + nrv::bridge::key_script("shell-emulation") + ";\n" +
                       nrv::bridge::page_script("main", "main")},
    };
    std::ofstream file(argv[1], std::ios::binary);
    file << out.dump(2) << '\n';
    if (!file) {
        std::fprintf(stderr, "page_script_export: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
