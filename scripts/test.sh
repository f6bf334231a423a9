#!/usr/bin/env bash
# Builds and runs every test twice: an optimised build, then a build under
# AddressSanitizer and UndefinedBehaviorSanitizer. Installs what a fresh Debian
# or Ubuntu machine lacks first (scripts/requisitos.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/requisitos.sh
garante_requisitos testes
jobs=$(nproc)

# Without GoogleTest the configuration stops (SULV2D_REQUIRE_TESTS), and a run
# that finds no test fails: this command never passes by testing nothing.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DSULV2D_REQUIRE_TESTS=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release -j "$jobs" --output-on-failure --no-tests=error

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSULV2D_SANITIZE=ON \
      -DBUILD_TESTING=ON -DSULV2D_REQUIRE_TESTS=ON
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize -j "$jobs" --output-on-failure --no-tests=error
