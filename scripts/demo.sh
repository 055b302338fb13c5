#!/usr/bin/env bash
# Builds the library (native, release) and runs the example host program against it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset demo
cmake --build --preset demo
./build/demo/bin/vy_host
