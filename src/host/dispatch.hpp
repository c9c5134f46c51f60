#pragma once
// The host's half of a bridge call: once admission has let a call through,
// the service of its area runs the command.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/admission.hpp"
#include "host/service.hpp"

namespace nrv::host {

// The registered services by area ("updater", "notification", ...).
class ServiceTable {
public:
    explicit ServiceTable(const std::vector<Service>& services);
    const Service* find(std::string_view area) const;

private:
    std::map<std::string, const Service*, std::less<>> m_services;
};

// Runs an admitted call on the service of its area. respond is called once:
// with the command's first answer (from any thread), or at once when the area
// has no service or its service no such command.
void dispatch(App& app, const ServiceTable& services, bridge::Call call, const bridge::Sender& sender,
              const bridge::Admitted& admitted, bridge::Responder respond, bridge::ChannelSender channel);

// The whole road of a call whose invoke key was accepted: admission from the
// page's origin, then the service.
void run_call(bridge::Bridge& bridge, App& app, const ServiceTable& services, bridge::Call call,
              const bridge::Sender& sender, const bridge::CallOrigin& origin, bridge::Responder respond,
              bridge::ChannelSender channel);

} // namespace nrv::host
