// citydrive: the game's executable. Headless, it runs the frame loop with fixed steps, for a number
// of seconds or a scenario; in a window (app/window), the same loop runs on real time.
#include <csignal>
#include <cstdio>
#include <iostream>

#include "app/options.h"
#include "app/run.h"
#include "engine/log.h"

int main(int argc, char** argv) {
  // A write past the file-size limit (ulimit -f) then fails with EFBIG and is reported like any
  // failed write, instead of the signal killing the game mid-save.
  std::signal(SIGXFSZ, SIG_IGN);
  app::Options opt;
  if (auto error = app::parse_options(argc, argv, opt)) {
    std::fprintf(stderr, "citydrive: %s\n%s", error->c_str(), app::usage().c_str());
    return 2;
  }
  if (opt.help) {
    std::cout << app::usage();
    return 0;
  }
  engine::set_console_log(true, opt.verbose);
  std::string why;
  if (!opt.log_file.empty() && !engine::set_log_file(opt.log_file, &why)) {
    std::fprintf(stderr, "citydrive: can't write the log file %s (%s)\n", opt.log_file.c_str(), why.c_str());
    return 2;
  }
  return app::run(opt);
}
