#include <csignal>

#include "app/cli.h"

int main(int argc, char** argv) {
  // Past a file size limit a write fails with an error the save store reports and retries, instead
  // of the signal ending the game with its progress.
  std::signal(SIGXFSZ, SIG_IGN);
  return cli::Run(argc, argv);
}
