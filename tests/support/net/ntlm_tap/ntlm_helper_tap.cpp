// Sits between squid and its NTLM helper: passes every line both ways, writes each to a
// transcript (">" from squid, "<" from the helper), and refuses an anonymous logon
// (an authenticate message without a user name) as a real domain would; the fake
// helper alone accepts anyone. Usage: ntlm_helper_tap TRANSCRIPT HELPER [ARGS...]
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "support/net/ntlm_messages.h"

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    int to_helper[2], from_helper[2];
    if (pipe(to_helper) != 0 || pipe(from_helper) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_helper[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_helper[1], 1);
    posix_spawn_file_actions_addclose(&actions, to_helper[1]);
    posix_spawn_file_actions_addclose(&actions, from_helper[0]);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[2], &actions, nullptr, argv + 2, environ) != 0) return 1;
    posix_spawn_file_actions_destroy(&actions);
    close(to_helper[0]);
    close(from_helper[1]);
    FILE* helper_in = fdopen(to_helper[1], "w");
    FILE* helper_out = fdopen(from_helper[0], "r");
    if (!helper_in || !helper_out) return 1;

    std::ofstream transcript(argv[1], std::ios::app);
    std::string line;
    while (std::getline(std::cin, line)) {
        transcript << "> " << line << std::endl;
        std::string reply;
        const auto message = line.rfind("KK ", 0) == 0 ? testnet::read_ntlm(line.substr(3)) : std::nullopt;
        if (message && message->type == 3 && message->user.empty()) {
            reply = "NA anonymous logon refused";
        } else {
            std::fputs((line + "\n").c_str(), helper_in);
            std::fflush(helper_in);
            char buffer[8192];
            if (!std::fgets(buffer, sizeof buffer, helper_out)) break;
            reply = buffer;
            while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
        }
        transcript << "< " << reply << std::endl;
        std::cout << reply << std::endl;
    }
    std::fclose(helper_in);
    std::fclose(helper_out);
    return 0;
}
