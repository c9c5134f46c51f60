// The toolkit layer (host/gtk) is a shared module embedded in the executable
// and loaded only once a display may open: mapping and relocating GTK, WebKit
// and their dependencies is most of what a start without one would cost.
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "core/fatal.hpp"
#include "host/basic_app.hpp"
#include "host/display.hpp"
#include "host/host.hpp"
#include "host/module_file.hpp"

// The stripped module, put in read-only data by each executable's build.
extern "C" const unsigned char nrv_host_module[];
extern "C" const unsigned char nrv_host_module_end[];

namespace nrv::host {
namespace {

using ModuleEntry = void (*)(Builder*, config::ApplicationContext*);

// The services start here only so that a second launch can hand over to the
// running instance; the process ends right after, so no source ever runs.
class HeadlessApp final : public BasicApp {
public:
    using BasicApp::BasicApp;

    Window* get_window(std::string_view) override { return nullptr; }
    SourceId watch_readable(int, std::function<Watch()>) override { return ++m_last_source; }
    SourceId run_after(std::chrono::milliseconds, std::function<void()>) override { return ++m_last_source; }
    void remove_source(SourceId) override {}
    void show_toast(Toast) override {}

private:
    void stop_loop() override { finish(); }
    SourceId m_last_source = 0;
};

[[noreturn]] void refuse(const std::string& reason) {
    fatal("error while running Norvalis Hub application: the toolkit layer cannot be loaded: " + reason);
}

ModuleEntry load_module() {
    auto fd = sealed_module_file(nrv_host_module, static_cast<std::size_t>(nrv_host_module_end - nrv_host_module));
    if (!fd)
        refuse(fd.error());
    const std::string path = "/proc/self/fd/" + std::to_string(fd.value());
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); // kept until the process ends
    ::close(fd.value());
    if (!handle)
        refuse(dlerror());
    void* entry = dlsym(handle, "nrv_host_build_and_run");
    if (!entry)
        refuse(dlerror());
    return reinterpret_cast<ModuleEntry>(entry);
}

} // namespace

void build_and_run(Builder builder, config::ApplicationContext context) {
    if (!display_may_open(read_display_environment())) {
        HeadlessApp app(std::move(builder), std::move(context));
        app.initialize_services();
        fatal(display_failure);
    }
    load_module()(&builder, &context);
    std::abort(); // the entry never returns
}

} // namespace nrv::host
