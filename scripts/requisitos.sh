#!/usr/bin/env bash
# What the build needs, in one place, and how it gets onto a machine.
# Sourced by scripts/run-example.sh and scripts/test.sh (and so by .ci/run):
#
#   garante_requisitos programa   CMake, make and a C++17 compiler with OpenMP
#   garante_requisitos testes     the same, and GoogleTest
#
# On Debian or Ubuntu the missing packages are installed with apt-get, directly
# as root and through sudo otherwise; where that cannot be done, one message
# names the packages to install and the function returns 1.

# Debian/Ubuntu packages: g++ brings gcc's OpenMP runtime (libgomp) with it.
PACOTES_PROGRAMA=(cmake make g++)
PACOTES_TESTES=(libgtest-dev)

garante_requisitos() {
    local pacotes=("${PACOTES_PROGRAMA[@]}")
    local oque="CMake (3.22 or later), make and a C++17 compiler with OpenMP"
    if [ "${1:-programa}" = testes ]; then
        pacotes+=("${PACOTES_TESTES[@]}")
        oque+=", and GoogleTest"
    fi

    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        # Not a Debian or Ubuntu system: look for the tools themselves; CMake
        # says so if OpenMP or GoogleTest is missing.
        local c
        for c in cmake make c++; do
            if ! command -v "$c" >/dev/null 2>&1; then
                echo "requisitos: '$c' not found. Install $oque" \
                     "(the Debian or Ubuntu packages ${pacotes[*]})." >&2
                return 1
            fi
        done
        return 0
    fi

    local faltam=() p
    for p in "${pacotes[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$p")
    done
    [ "${#faltam[@]}" -eq 0 ] && return 0

    local como=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "requisitos: missing packages ${faltam[*]}; install them as root:" \
                 "apt-get update && apt-get install -y ${faltam[*]}" >&2
            return 1
        fi
        como=(sudo)
    fi
    echo "requisitos: installing ${faltam[*]}" >&2
    if ! "${como[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update ||
       ! "${como[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y --no-install-recommends "${faltam[@]}"; then
        echo "requisitos: could not install ${faltam[*]}; install them as root:" \
             "apt-get update && apt-get install -y ${faltam[*]}" >&2
        return 1
    fi
}
