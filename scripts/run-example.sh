#!/usr/bin/env bash
# Builds the optimised program into build/release and runs it on the example
# job of examples/ in a scratch folder (default build/example-run; or the folder
# given as the first argument), then lists what the run wrote. Installs what a
# fresh Debian or Ubuntu machine lacks first (scripts/requisitos.sh); the
# program needs neither GoogleTest nor anything else beyond the compiler.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
pasta=${1:-"$raiz/build/example-run"}
source "$raiz/scripts/requisitos.sh"
garante_requisitos programa

cmake -S "$raiz" -B "$raiz/build/release" -DCMAKE_BUILD_TYPE=Release
cmake --build "$raiz/build/release" -j 4 --target sulv2d_p2

mkdir -p "$pasta"
cd "$pasta"
rm -f snap* sismog.bin matriztt.bin
cp "$raiz/examples/parsulv.txt" "$raiz/examples/arqfonte.txt" "$raiz/examples/arqreceiver.txt" .
bash "$raiz/examples/gera_modelo.sh" modelo_vp.bin
"$raiz/build/release/sulv2d_p2" > log.txt
tail -n 4 log.txt
echo
echo "Saidas em $(pwd):"
ls -l
