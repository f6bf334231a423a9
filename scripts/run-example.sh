#!/usr/bin/env bash
# Builds the optimised program into build/release and runs it on the example
# job of examples/ in a scratch folder (default build/example-run; or the folder
# given as the first argument), then lists what the run wrote. Installs what a
# fresh Debian or Ubuntu machine lacks first (scripts/requisitos.sh); the
# program needs neither GoogleTest nor anything else beyond the compiler.
#   bash scripts/run-example.sh [folder]
#   SULV2D_BIN=path/to/sulv2d_p2 bash scripts/run-example.sh [folder]
# SULV2D_BIN runs that build of the program instead: nothing is installed or
# built (the tests run the example this way with the program they test).
#
# The run writes its inputs into the folder and the program writes its outputs
# next to them, so the script only works in a folder that is its own: one that
# does not exist yet (it is made, parents too), one that is empty, or one an
# earlier run used, known by the marker file .sulv2d-example-run that every run
# leaves in its folder. Any other path is refused before anything is built or
# installed, and left as it is. In a folder of an earlier run only the
# program's outputs (snapshots snap<step>, sismog.bin, matriztt.bin) are
# removed before the run; its inputs and log.txt are written anew.
#
# A path is judged by the folder it reaches, not by how it is written: symbolic
# links (in any component, chains too), a trailing slash, "..", or a path
# relative to the current folder all lead to one real folder, and that folder
# is checked and used. A link that points where nothing is yet stands for the
# path it points to: the folder is made there.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
pasta=${1:-"$raiz/build/example-run"}
marca=.sulv2d-example-run

# The path as written names the folder in messages; when it is not the same
# as the real path, that is named too, so that one can see what was judged.
onde=$pasta
recusa() {
    echo "run-example: will not run in $onde: it $1; it is left as it is." \
         "Give a new or empty folder, or omit the argument to use build/example-run." >&2
    exit 1
}

# The real path, every link followed (-m: parts of it need not exist yet).
# Everything after works on it alone: a check made on the link itself would see
# the link, not the folder whose files the run would overwrite.
if ! destino=$(realpath -m -- "$pasta" 2>/dev/null) || [ -z "$destino" ]; then
    recusa "cannot be followed to a real path"
fi
[ "$destino" = "$pasta" ] || onde="$pasta (that is, $destino)"

# Which folder: decided from what is there now, before anything is written.
if [ -d "$destino" ]; then
    if [ ! -f "$destino/$marca" ]; then
        # Hidden files count too: a folder holding only dot files is someone's.
        if ! conteudo=$(find "$destino" -mindepth 1 -maxdepth 1 -print -quit 2>/dev/null); then
            recusa "is a folder that cannot be read"
        fi
        [ -z "$conteudo" ] || recusa "is not empty and was not made by this script (it has no $marca)"
    fi
elif [ -e "$destino" ] || [ -L "$destino" ]; then
    # A link left over after following (a loop of links) is no folder either.
    recusa "exists and is not a folder"
fi

if [ -n "${SULV2D_BIN:-}" ]; then
    if [ ! -f "$SULV2D_BIN" ] || [ ! -x "$SULV2D_BIN" ]; then
        echo "run-example: SULV2D_BIN=$SULV2D_BIN is not an executable file." >&2
        exit 1
    fi
    prog=$(realpath "$SULV2D_BIN")
fi

# The folder is marked as this script's as soon as it is taken, so that a run
# that stops early (say, a failed build) can still be repeated in it.
if ! mkdir -p -- "$destino" 2>/dev/null; then
    echo "run-example: cannot create the folder $onde." >&2
    exit 1
fi
echo "Made by scripts/run-example.sh (sulv2d): the scratch folder of its example runs, which overwrite or remove the files here." \
    > "$destino/$marca"

if [ -z "${SULV2D_BIN:-}" ]; then
    source "$raiz/scripts/requisitos.sh"
    garante_requisitos programa
    cmake -S "$raiz" -B "$raiz/build/release" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$raiz/build/release" -j 4 --target sulv2d_p2
    prog=$raiz/build/release/sulv2d_p2
fi

cd -- "$destino"
# The outputs of an earlier run, and only those: a file whose name merely
# starts with "snap" is not a snapshot of the program.
shopt -s nullglob
for f in snap*; do
    if [[ $f =~ ^snap[0-9]+$ ]]; then
        rm -f -- "$f"
    fi
done
shopt -u nullglob
rm -f sismog.bin matriztt.bin
cp "$raiz/examples/parsulv.txt" "$raiz/examples/arqfonte.txt" "$raiz/examples/arqreceiver.txt" .
bash "$raiz/examples/gera_modelo.sh" modelo_vp.bin
"$prog" > log.txt
tail -n 4 log.txt
echo
echo "run-example: outputs in $(pwd):"
ls -l
