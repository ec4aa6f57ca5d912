// Installing an update of a plug-in in the real host: the host unloads the old module,
// the new one is copied over it and loaded; a file held by another program gives the
// Retry/Cancel question.
#include <fstream>
#include <thread>

#include "realfar/real_host_fixture.h"
#include "realfar/update_sources.h"

namespace realfar {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

bool same_bytes(const fs::path& one, const fs::path& other) {
    std::ifstream a(one, std::ios::binary);
    std::ifstream b(other, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>());
}

class RealHostInstall : public RealHostTest {
protected:
    void SetUp() override {
        RealHostTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(server_.start());
        serve_updatable_2_0(server_, updatable_v2_zip());
        const auto db = settings(true);
        ASSERT_TRUE(db->ok());
        seed_loopback_sources(*db, server_);
        write_local_catalogue(local_catalogue_for(server_));
    }

    // Opens the update dialog, checks (one warning: the host's missing page) and
    // presses install, the default button after the check.
    void check_and_install() {
        far_->key("F11");
        ASSERT_TRUE(far_->wait_for_text("Plugin commands", seconds(30))) << far_->diagnostics();
        // Tarvine is the first entry of the plug-ins menu.
        far_->keys({"Home", "Enter"});
        ASSERT_TRUE(far_->wait_for_text("{ Check }", seconds(60))) << far_->diagnostics();
        far_->key("Enter");
        ASSERT_TRUE(far_->wait_for_text("A check for updates failed.", seconds(60))) << far_->diagnostics();
        far_->key("Enter");
        ASSERT_TRUE(far_->wait_for_text("{ Install }", seconds(60))) << far_->diagnostics();
        ASSERT_NE(line_with(far_->screen(), "║√ Updatable                1.4.5.600   \u2192 2.0 "), "") << far_->screen();
        far_->key("Enter");
    }

    // Starts the host while another program holds the installed module open, then
    // checks and installs until the Retry/Cancel question. Returns the file whose
    // creation lets the holder go.
    fs::path install_while_the_module_is_held(Sharing sharing) {
        start_host();
        if (HasFatalFailure()) return {};
        const fs::path release = run_dir_ / "release-hold";
        EXPECT_TRUE(hold_file(updatable_module(), release, sharing)) << "the helper could not open the module";
        if (HasFailure()) return {};
        check_and_install();
        if (HasFatalFailure()) return {};
        EXPECT_TRUE(far_->wait_for_text("Error updating plug-in \"Updatable\"", seconds(120))) << far_->diagnostics();
        return release;
    }

    // The run's summary says `summary`; Enter closes it, and the dialog with it.
    void close_the_summary(const char* summary) {
        REALFAR_EXPECT_SCREEN(summary, 120);
        far_->key("Enter");
        ASSERT_TRUE(far_->wait_for_panels(seconds(60))) << far_->diagnostics();
    }

    // After a cancelled install: the failure box and the summary of none installed are
    // closed, and the holder lets go.
    void close_the_failure_and_let_go(const fs::path& release) {
        far_->key("Enter");
        close_the_summary("Installed 0 of 1 updates.");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(let_go(release));
    }

    fs::path updatable_v1_module() const {
        return windows_build_ / "test-plugins" / "sample_update_v1" / "sample_update_v1.dll";
    }

    // The version the update dialog shows as installed for the test plug-in.
    std::string installed_updatable_line() {
        far_->key("F11");
        if (!far_->wait_for_text("Plugin commands", seconds(30))) return "no plug-ins menu";
        far_->keys({"Home", "Enter"});
        if (!far_->wait_for_text("{ Check }", seconds(60))) return "no update dialog";
        const std::string line = line_with(far_->screen(), "Updatable  ");
        far_->key("Escape");
        far_->wait_for_panels(seconds(30));
        return line;
    }

    testcatalogue::CatalogueServer server_;
};

TEST_F(RealHostInstall, NewVersionReplacesTheLoadedModuleAndIsReportedAfterwards) {
    start_host();
    if (HasFatalFailure()) return;
    check_and_install();
    if (HasFatalFailure()) return;
    close_the_summary("Installed 1 of 1 updates.");  // the run went through: the dialog closes
    if (HasFatalFailure()) return;
    EXPECT_EQ(requests(server_, "/updatable/files/Updatable_2.0.zip"), 1);

    // The host runs the new module: its own information screen and the update dialog
    // both give the new version.
    EXPECT_NE(installed_updatable_line().find("2.4.5.600"), std::string::npos) << far_->screen();
    far_->key("F11");
    REALFAR_EXPECT_SCREEN("Plugin commands", 30);
    far_->keys({"Home", "Down", "F3"});
    REALFAR_EXPECT_SCREEN("5EED0001-1234-5678-0102-030405060708", 30);
    // The host prints Major.Minor.Build.Revision; the plug-in's lines Major.Minor.Revision.Build.
    EXPECT_NE(line_with(far_->screen(), "║ 2.4.600.5 "), "") << far_->screen();
    far_->keys({"Escape", "Escape"});
    ASSERT_TRUE(far_->wait_for_panels(seconds(30))) << far_->diagnostics();
    quit_host();
    if (HasFatalFailure()) return;

    // The new module is in place, and the run's time was stored.
    EXPECT_TRUE(same_bytes(updatable_module(), updatable_v2_module()));
    const auto last_check = settings()->get({}, "last_chk");
    ASSERT_TRUE(last_check);
    EXPECT_GT(last_check->number, 1'600'000'000);
}

// A user who installed 7-Zip has the library in its own folder, named in the registry.
TEST_F(RealHostInstall, FindsTheLibraryOfAnInstalled7Zip) {
    ASSERT_TRUE(install_7zip_like_its_setup());
    start_host();
    if (HasFatalFailure()) return;
    check_and_install();
    if (HasFatalFailure()) return;
    close_the_summary("Installed 1 of 1 updates.");
    if (HasFatalFailure()) return;
    quit_host();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(same_bytes(updatable_module(), updatable_v2_module()));
}

TEST_F(RealHostInstall, ModuleHeldByAReaderAsksRetryOrCancelAndCancelKeepsTheOldVersionLoaded) {
    const fs::path release = install_while_the_module_is_held(Sharing::read);
    if (HasFailure()) return;
    EXPECT_NE(line_with(far_->screen(), "{ Retry } [ Cancel ]"), "") << far_->screen();
    // Retry while the file is still held asks again.
    far_->key("Enter");
    REALFAR_EXPECT_SCREEN("{ Retry } [ Cancel ]", 60);
    far_->keys({"Right", "Enter"});
    REALFAR_EXPECT_SCREEN("The update could not be installed:", 60);
    EXPECT_NE(line_with(far_->screen(), "  Unable to copy file from  "), "") << far_->screen();
    EXPECT_EQ(far_->screen().find("Unable to reload plug-in"), std::string::npos) << far_->screen();
    close_the_failure_and_let_go(release);
    if (HasFatalFailure()) return;

    // The old module is in place and loaded again: the host lists it and the update
    // dialog reports its version.
    far_->key("F11");
    REALFAR_EXPECT_SCREEN("Plugin commands", 30);
    EXPECT_NE(line_with(far_->screen(), "║  Updatable"), "") << far_->screen();
    far_->key("Escape");
    ASSERT_TRUE(far_->wait_for_panels(seconds(30))) << far_->diagnostics();
    EXPECT_NE(installed_updatable_line().find("1.4.5.600"), std::string::npos) << far_->screen();
    quit_host();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(same_bytes(updatable_module(), updatable_v1_module()));
}

TEST_F(RealHostInstall, RetryAfterTheHolderLetGoFinishesTheInstallation) {
    const fs::path release = install_while_the_module_is_held(Sharing::none);
    if (HasFailure()) return;
    ASSERT_TRUE(let_go(release));
    far_->key("Enter");
    close_the_summary("Installed 1 of 1 updates.");
    if (HasFatalFailure()) return;
    EXPECT_NE(installed_updatable_line().find("2.4.5.600"), std::string::npos) << far_->screen();
    quit_host();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(same_bytes(updatable_module(), updatable_v2_module()));
}

// A module held without sharing cannot be loaded again after Cancel: the box says so,
// and the plug-in is gone from the host until it starts again.
TEST_F(RealHostInstall, ModuleHeldWithoutSharingAndCancelTellsThatThePlugInCouldNotBeLoadedAgain) {
    const fs::path release = install_while_the_module_is_held(Sharing::none);
    if (HasFailure()) return;
    far_->keys({"Right", "Enter"});
    REALFAR_EXPECT_SCREEN("The update could not be installed:", 60);
    const std::string failure = far_->screen();
    // Each line of the error on a row of its own (centred).
    EXPECT_NE(line_with(failure, "  Unable to copy file from  "), "") << failure;
    EXPECT_NE(line_with(failure, "  Unable to reload plug-in  "), "") << failure;
    EXPECT_EQ(failure.find("\u25D9"), std::string::npos) << failure;
    close_the_failure_and_let_go(release);
    if (HasFatalFailure()) return;
    far_->key("F11");
    REALFAR_EXPECT_SCREEN("Plugin commands", 30);
    EXPECT_EQ(line_with(far_->screen(), "║  Updatable"), "") << far_->screen();
    far_->key("Escape");
    ASSERT_TRUE(far_->wait_for_panels(seconds(30))) << far_->diagnostics();
    quit_host();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(same_bytes(updatable_module(), updatable_v1_module()));
}

}  // namespace
}  // namespace realfar
