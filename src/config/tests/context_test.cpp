/*
 * Builds the application context from an empty asset table and checks what it holds, with and
 * without a build variant. A variant replaces or extends the settings it names, and the tests
 * compare such a context with an unvaried one and with the deployment's own values.
 */
#include <gtest/gtest.h>

#include "config/context.hpp"

namespace {

nrv::assets::AssetTable empty_table() { return {}; }

} // namespace

TEST(Context, TwoBuildsAreEqual) {
    const auto first = nrv::config::buildApplicationContext(empty_table());
    const auto second = nrv::config::buildApplicationContext(empty_table());
    EXPECT_TRUE(first == second);
}

TEST(Context, HoldsOneWindowADefaultIconAndNoOtherIcons) {
    const auto context = nrv::config::buildApplicationContext(empty_table());
    EXPECT_EQ(context.configuration.windows.size(), 1u);
    ASSERT_TRUE(context.default_window_icon);
    // Compares addresses, not pixels: the context must point at the shared icon array itself.
    EXPECT_EQ(context.default_window_icon->rgba, nrv::config::default_window_icon.data()) << "not copied";
    EXPECT_EQ(context.default_window_icon->width, 32);
    EXPECT_FALSE(context.app_icon);
    EXPECT_FALSE(context.tray_icon);
    EXPECT_TRUE(context.global_bridge_scripts.empty());
    ASSERT_TRUE(context.assets);
    EXPECT_TRUE(context.runtime_authority.refused.empty());
    EXPECT_FALSE(context.runtime_authority.application_command_check);
}

TEST(Context, PackageInformation) {
    const auto info = nrv::config::buildApplicationContext(empty_table()).package_info;
    EXPECT_EQ(info.name, "Norvalis Hub");
    // The version has been split into the numbers 0, 1 and 13; the last two parts stay empty.
    EXPECT_EQ(info.version, (nrv::SemVer{0, 1, 13, {}, {}}));
    EXPECT_EQ(info.authors, "Norvalis");
    EXPECT_EQ(info.description, "Норвалис — Desktop");
    EXPECT_EQ(info.crate_name, "norvalis-desktop");
    EXPECT_EQ(nrv::config::buildApplicationContext(empty_table()).configuration.build.dev_url.port, 3021);
}

TEST(Context, ABuildVariantChangesOnlyWhatItNames) {
    const auto release = nrv::config::buildApplicationContext(empty_table());
    EXPECT_EQ(release.window_pages, nrv::config::deployment().window_pages);

    nrv::config::BuildVariant variant;
    variant.update_endpoint = "https://127.0.0.1:47613/latest.json";
    variant.update_pubkey = "key";
    variant.window_pages = {"http://127.0.0.1:*/*"};
    const auto changed = nrv::config::buildApplicationContext(empty_table(), variant);
    const auto& updater = changed.configuration.plugins.at("updater");
    // The variant's endpoint replaces the deployment's, so the array holds one address, not two.
    // Window pages behave differently and are added to the list.
    EXPECT_EQ(updater.at("endpoints"), nrv::config::Json::array({"https://127.0.0.1:47613/latest.json"}));
    EXPECT_EQ(updater.at("pubkey"), "key");
    // A copy, so push_back leaves the deployment's list alone.
    auto pages = nrv::config::deployment().window_pages;
    pages.push_back("http://127.0.0.1:*/*");
    EXPECT_EQ(changed.window_pages, pages) << "the deployment's pages stay, the build's come after";
    EXPECT_EQ(changed.package_info, release.package_info);
    EXPECT_EQ(release.configuration.plugins.at("updater").at("pubkey"), nrv::config::deployment().update_pubkey);
}

TEST(Context, ABrokenVersionTextFailsTheBuild) {
    nrv::config::BuildVariant variant;
    variant.version_text = "0.1.x";
    // The third part, "x", is no number. Building must throw instead of going on with a partial
    // version.
    EXPECT_THROW(nrv::config::buildApplicationContext(empty_table(), variant), nrv::config::ContextBuildError);
}
