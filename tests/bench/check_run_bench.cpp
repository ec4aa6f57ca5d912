// A whole check run through the stand-in host: 64 marked entries, each checked against
// the loopback catalogue service answering after 100 ms. Runs the check twice, first
// with the engine's bound C of checks at once and then held to the processor count P
// (the bound of earlier versions), and prints for each the wall time, the ideal
// (ceil(64 / N) x 0.1 s for N checks at once), their ratio, the target (1.2 x ideal)
// and the CPU time the main thread spent while the tasks ran. Usage: check_run_bench
// [entries] [latency ms] (defaults 64 and 100). Build without sanitizers for
// meaningful figures.
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "scripted_frontend.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "support/catalogue/catalogue_server.h"
#include "support/core_in_host.h"
#include "ui/list_lines.h"
#include "ui/update_ui.h"

namespace {

using Clock = std::chrono::steady_clock;

tarvine::update_ui* running_ui = nullptr;
double wall_seconds = 0;
double main_cpu_seconds = 0;

double thread_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::intptr_t WINAPI procedure(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2) {
    if (msg == far::DN_BTNCLICK && param1 == tarvine::update_dialog_item::check) {
        running_ui->dialog = dialog;
        const double cpu = thread_cpu_seconds();
        const auto start = Clock::now();
        running_ui->run_check();
        wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();
        main_cpu_seconds = thread_cpu_seconds() - cpu;
        return 1;
    }
    return tarvine::host_api().info.DefDlgProc(dialog, msg, param1, param2);
}

struct Figures {
    double wall = 0, main_cpu = 0;
    std::size_t found = 0;
};

// One check run over `count` fresh entries with at most `at_once` checks at a time.
Figures run_once(testcatalogue::CatalogueServer& server, std::size_t count, std::size_t at_once) {
    farhost::ScriptedFrontend user;
    testing_host::CoreInHost core{"check-run-bench", &user};
    tarvine::PluginInventory inventory;
    for (std::size_t n = 0; n < count; ++n) {
        const auto id = static_cast<std::uint32_t>(n);
        tarvine::PluginEntry& entry =
            inventory.emplace_back(GUID{0xBE0C0000u + id, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}});
        entry.title = L"Plug-in " + std::to_wstring(n);
    }
    tarvine::update_ui ui{inventory};
    ui.addresses = {server.base(), server.base()};
    ui.concurrent_checks = at_once;
    running_ui = &ui;

    std::vector<std::wstring> texts;
    for (const auto& entry : inventory) texts.push_back(tarvine::format_line(entry));
    std::vector<far::FarListItem> lines(count);
    for (std::size_t i = 0; i < count; ++i) lines[i] = {far::LIF_CHECKED, texts[i].c_str(), {0, 0}};
    far::FarList list{sizeof(far::FarList), lines.size(), lines.data()};
    std::array<far::FarDialogItem, 12> items{};
    const far::FARDIALOGITEMTYPES types[12] = {far::DI_DOUBLEBOX, far::DI_LISTBOX, far::DI_TEXT,   far::DI_TEXT,
                                               far::DI_BUTTON,    far::DI_BUTTON,  far::DI_BUTTON, far::DI_BUTTON,
                                               far::DI_TEXT,      far::DI_BUTTON,  far::DI_BUTTON, far::DI_BUTTON};
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].Type = types[i];
        items[i].X1 = 4;
        items[i].X2 = 70;
        items[i].Y1 = items[i].Y2 = static_cast<std::intptr_t>(i) + 1;
        items[i].Flags = types[i] == far::DI_BUTTON ? far::DIF_BTNNOCLOSE : 0;
    }
    items[1].ListItems = &list;
    user.click(tarvine::update_dialog_item::check).esc();

    const far::PluginStartupInfo& host = tarvine::host_api().info;
    HANDLE dialog = host.DialogInit(&tarvine::plugin_guid, &tarvine::plugin_guid, -1, -1, 76, 16, nullptr,
                                    items.data(), items.size(), 0, far::FDLG_NONE, procedure, nullptr);
    host.DialogRun(dialog);
    host.DialogFree(dialog);

    Figures figures{wall_seconds, main_cpu_seconds, 0};
    for (const auto& entry : inventory) figures.found += entry.official_version.major == 2 ? 1 : 0;
    return figures;
}

void print(const char* name, std::size_t count, int latency_ms, std::size_t at_once, const Figures& f) {
    const std::size_t used = std::max<std::size_t>(1, std::min(count, at_once));
    const double ideal = static_cast<double>((count + used - 1) / used) * latency_ms / 1000.0;
    std::printf("%s %zu: wall %.3f s, ideal %.3f s, ratio %.2f, target %.3f s (%s), updates found %zu, "
                "main thread CPU %.3f s (%.1f %% of the wall time)\n",
                name, at_once, f.wall, ideal, f.wall / ideal, 1.2 * ideal, f.wall <= 1.2 * ideal ? "met" : "missed",
                f.found, f.main_cpu, f.wall > 0 ? 100.0 * f.main_cpu / f.wall : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
    const int latency_ms = argc > 2 ? std::atoi(argv[2]) : 100;

    testcatalogue::CatalogueServer server;
    if (!server.start()) {
        std::printf("no loopback server in this build\n");
        return 1;
    }
    server.set_latency(std::chrono::milliseconds(latency_ms));
    for (std::size_t n = 0; n < count; ++n) {
        char uid[40];
        std::snprintf(uid, sizeof uid, "%08X-0001-0002-0304-05060708090A", 0xBE0C0000u + static_cast<std::uint32_t>(n));
        server.set_answer(uid, testcatalogue::catalogue_answer({{"16", std::to_string(n), "2", "0", "0", "0"}}));
    }

    const std::size_t bound = tarvine::concurrent_check_limit();
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    std::printf("entries %zu, latency %d ms, C %zu, P %zu\n", count, latency_ms, bound, processors);
    print("C", count, latency_ms, bound, run_once(server, count, bound));
    print("P", count, latency_ms, processors, run_once(server, count, processors));
    return 0;
}
