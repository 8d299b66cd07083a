#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests, the interop readers
# of the tests and the benchmarks need. Needs root (it runs apt-get); waits
# for another install that holds the package manager's lock instead of failing.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt_wait=(-o DPkg::Lock::Timeout=600)
apt-get "${apt_wait[@]}" update
apt-get "${apt_wait[@]}" install -y --no-install-recommends \
  cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev \
  clang libclang-rt-14-dev python3 time hyperfine \
  python3-xlrd python3-dbfread gnumeric libxml2-utils tidy gdal-bin chromium nodejs
