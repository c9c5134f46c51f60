#pragma once
// The application context: everything the shell knows before its window
// exists, gathered once per start on the context-creation thread.
#include <memory>
#include <optional>

#include "assets/asset_provider.hpp"
#include "config/authority.hpp"
#include "config/configuration.hpp"
#include "config/window_icon.hpp"

namespace nrv::config {

struct ApplicationContext {
    Configuration configuration;
    PackageInfo package_info;
    std::optional<Icon> app_icon;
    std::optional<Icon> default_window_icon;
    std::optional<Icon> tray_icon;
    RuntimeAuthority runtime_authority;
    std::unique_ptr<assets::AssetProvider> assets;
    std::vector<std::string> global_bridge_scripts;
    // Page-address patterns the main window may show besides its own pages.
    std::vector<std::string> window_pages;

    bool operator==(const ApplicationContext& other) const {
        return configuration == other.configuration && package_info == other.package_info &&
               app_icon == other.app_icon && default_window_icon == other.default_window_icon &&
               tray_icon == other.tray_icon && runtime_authority == other.runtime_authority &&
               (assets && other.assets ? *assets == *other.assets : assets == other.assets) &&
               global_bridge_scripts == other.global_bridge_scripts && window_pages == other.window_pages;
    }
};

// Every parse here is fatal: a failure throws ContextBuildError.
struct ContextBuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

ApplicationContext buildApplicationContext(assets::AssetTable table, const BuildVariant& variant = {});

} // namespace nrv::config
