/*
 * Binds the bundle to the outside objects it borrows and cuts the narrower store and provider
 * views from it.
 */
#include "core/services/services.h"

namespace quorvella::services {

// The runtime gets the addresses of the objects `outside` refers to, not of the parameter, so they
// stay valid after this constructor returns.
Services::Services(Outside outside)
    : clock(outside.clock), files(outside.files), platform(outside.platform), shell(outside.shell),
      registry(outside.registry),
      runtime({.clock = &outside.clock, .sleeper = &outside.sleeper, .err = &outside.task_err}) {
  service.platform = &platform;
}

store::StoreContext store_context(Services& services) {
  return {services.files, services.platform, services.clock, services.credential_keys};
}

providers::ProviderContext provider_context(const Services& services) {
  return {services.clock, services.http, services.deepseek};
}

} // namespace quorvella::services
