#pragma once

namespace quorvella::shell {

// The whole life of the program: builds the context, claims the single instance, creates the windows, runs
// the setup and the event loop. Only argv[0] is used; the program reads no options of its own.
int run_app(int argc, char** argv);

} // namespace quorvella::shell
