/*
 * Gathers the application context in one pass: configuration, development address, assets,
 * version, authority, icon and page patterns. The configuration comes first because the later
 * steps read the version and product name from it. A failed parse throws, so the caller gets a
 * complete context or none.
 */
#include "config/context.hpp"

#include "config/access_list_build.hpp"

namespace nrv::config {

ApplicationContext buildApplicationContext(assets::AssetTable table, const BuildVariant& variant) {
    ApplicationContext context;

    context.configuration = configuration(variant);
    auto dev_url = parse_url(dev_url_text());
    if (!dev_url)
        throw ContextBuildError(std::string("called `Result::unwrap()` on an `Err` value: invalid development URL \"") +
                                dev_url_text() + "\"");
    context.configuration.build.dev_url = *dev_url;

    context.assets = std::make_unique<assets::AssetProvider>(table);

    // Parses the version from the record, not version_text(), so a variant's override is the one
    // checked.
    auto version = parse_semver(context.configuration.version);
    if (!version)
        throw ContextBuildError("called `Result::unwrap()` on an `Err` value: invalid semantic version \"" +
                                context.configuration.version + "\"");
    context.package_info =
        PackageInfo{context.configuration.product_name, *version, "Norvalis", "Норвалис — Desktop", "norvalis-desktop"};

    context.runtime_authority = build_runtime_authority();
    context.default_window_icon = Icon{default_window_icon.data(), icon_size, icon_size};
    context.window_pages = deployment().window_pages;
    // The variant's patterns extend the deployment's list and come after it; they replace nothing.
    context.window_pages.insert(context.window_pages.end(), variant.window_pages.begin(), variant.window_pages.end());
    return context;
}

} // namespace nrv::config
