#pragma once
// The program's services in one bundle: the one clock, the files, the operating system, the credential key cache,
// the storage kept for large answers, the HTTP options and the DeepSeek sites, the maker's service, the task runtime,
// the desktop and the state registry. The program builds one for its run; a test builds its own over fakes. Code asks
// for a narrow view of it (a store function for the store's, a provider for the providers'), and every view reads the
// bundle's one clock.
#include "core/app/app_state.h"
#include "core/app/shell.h"
#include "core/bridge/answer_storage.h"
#include "core/cloud/service_context.h"
#include "core/net/http_client.h"
#include "core/providers/context.h"
#include "core/providers/deepseek_origins.h"
#include "core/runtime/runtime.h"
#include "core/runtime/sleeper.h"
#include "core/store/credential_key.h"
#include "core/store/store_context.h"
#include "core/system/file_system.h"
#include "core/system/platform.h"
#include "core/time/clock.h"

#include <ostream>

namespace quorvella::services {

// What the bundle refers to; all of it outlives the bundle.
struct Outside {
  const time::Clock& clock;
  const runtime::Sleeper& sleeper; // the tasks' pauses
  std::ostream& task_err;          // the tasks' error lines
  system::FileSystem& files;
  system::Platform& platform;
  app::Shell& shell;
  app::StateRegistry& registry;
};

struct Services {
  explicit Services(Outside outside);
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  const time::Clock& clock;
  system::FileSystem& files;
  system::Platform& platform;
  app::Shell& shell;
  app::StateRegistry& registry;
  store::CredentialKeyCache credential_keys;
  // What the commands write their large answers into; the shell hands each back once its page has read it.
  bridge::AnswerStorage answer_storage;
  net::HttpClientOptions http;
  // Fixed when the program is built; tests point them at loopback fakes.
  providers::DeepSeekOrigins deepseek = providers::shipped_deepseek_origins();
  // The maker's service; it reads the machine identifier from `platform`.
  cloud::ServiceContext service;
  // Its tasks read `clock` and pause on the sleeper. Last: it ends first, waiting for its tasks while everything
  // they use still exists.
  runtime::Runtime runtime;
};

store::StoreContext store_context(Services& services);
providers::ProviderContext provider_context(const Services& services);

} // namespace quorvella::services
