// The background check in the real host: started with the host when the last install
// run is long past, it asks every source without being asked and shows nothing when
// they fail.
#include <thread>

#include "realfar/real_host_fixture.h"
#include "realfar/update_sources.h"

namespace realfar {
namespace {

using std::chrono::seconds;

class RealHostNotifier : public RealHostTest {};

TEST_F(RealHostNotifier, ChecksInTheBackgroundAtStartUpAndShowsNothingWhenTheSourcesFail) {
    testcatalogue::CatalogueServer server;
    ASSERT_TRUE(server.start());
    // Neither the host's page nor the test plug-in's page exists.
    constexpr std::int64_t long_ago = 1'000'000;
    {
        const auto db = settings(true);
        ASSERT_TRUE(db->ok());
        seed_loopback_sources(*db, server);
        db->set_number({}, "chkperiod", 0);
        db->set_number({}, "last_chk", long_ago);
    }
    write_local_catalogue(local_catalogue_for(server));
    start_host({{"TARVINE_NOTIFIER_DELAY_MS", "200"}});
    if (HasFatalFailure()) return;

    const auto end = std::chrono::steady_clock::now() + seconds(90);
    while ((requests(server, "/far/missing.html") == 0 || requests(server, "/updatable/download.html") == 0) &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(requests(server, "/far/missing.html"), 1);
    EXPECT_EQ(requests(server, "/updatable/download.html"), 1);
    // Give a late box the time to appear: the panels stay as they are.
    std::this_thread::sleep_for(seconds(2));
    EXPECT_FALSE(box_over_panels(far_->screen())) << far_->screen();
    ASSERT_TRUE(far_->wait_for_panels(seconds(5))) << far_->diagnostics();
    quit_host();
    if (HasFatalFailure()) return;

    // The background check records nothing.
    const auto last_check = settings()->get({}, "last_chk");
    ASSERT_TRUE(last_check);
    EXPECT_EQ(last_check->number, long_ago);
}

TEST_F(RealHostNotifier, RecentCheckStartsNoBackgroundCheck) {
    testcatalogue::CatalogueServer server;
    ASSERT_TRUE(server.start());
    {
        const auto db = settings(true);
        ASSERT_TRUE(db->ok());
        seed_loopback_sources(*db, server);
        db->set_number({}, "chkperiod", 1);
        // Far in the future: no period has passed since (the clock unit does not matter).
        db->set_number({}, "last_chk", 4'000'000'000LL);
    }
    write_local_catalogue(local_catalogue_for(server));
    start_host({{"TARVINE_NOTIFIER_DELAY_MS", "200"}});
    if (HasFatalFailure()) return;
    std::this_thread::sleep_for(seconds(3));
    EXPECT_TRUE(server.targets().empty());
    quit_host();
}

}  // namespace
}  // namespace realfar
