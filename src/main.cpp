/*
 * Passes the command line to `run_app`, whose result becomes the process's exit status.
 */
#include "shell/run_app.h"

int main(int argc, char** argv) {
  return quorvella::shell::run_app(argc, argv);
}
