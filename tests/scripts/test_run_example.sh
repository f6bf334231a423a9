#!/usr/bin/env bash
# The folders scripts/run-example.sh agrees to work in. It runs the example job
# with the program it is given (SULV2D_BIN, so nothing is built): someone else's
# folder, or a path that is not a folder, must be refused and left exactly as it
# was; a new, an empty and an earlier run's folder must hold a finished run.
#   test_run_example.sh <sulv2d_p2 executable> <repository root>
set -u
if [ $# -ne 2 ]; then
    echo "usage: test_run_example.sh <sulv2d_p2> <repository root>" >&2
    exit 2
fi
export SULV2D_BIN=$1
export OMP_NUM_THREADS=2
script=$2/scripts/run-example.sh
marca=.sulv2d-example-run

falhas=0
falha() { echo "FAIL [$caso]: $*" >&2; falhas=$((falhas + 1)); }

# Every case works in a scratch folder of its own, removed at the end.
rascunhos=()
trap 'rm -rf "${rascunhos[@]}"' EXIT
novo_rascunho() { rascunho=$(mktemp -d); rascunhos+=("$rascunho"); }

# Runs the script on folder $1; its exit status, stdout and stderr are left in
# $rc, $rascunho/saida and $rascunho/erros.
roda() {
    bash "$script" "$1" > "$rascunho/saida" 2> "$rascunho/erros"
    rc=$?
}

# Everything under $1: every path with its type, size, mode and modification
# time, and every file's checksum.
estado() {
    find "$1" -printf '%p %y %s %m %T@\n' | LC_ALL=C sort
    find "$1" -type f -exec sha256sum {} + | LC_ALL=C sort
}

# ---- Refused: the path is left as it was ----
# Each set-up fills the folder $1 and prints the path to give the script; the
# whole of $1 is compared before and after, so nothing may appear next to the
# path either.
pasta_de_usuario() {
    local p=$1/meu-trabalho
    mkdir -p "$p/figuras"
    printf '300\n200\n5.0\n' > "$p/parsulv.txt"
    printf 'minha fonte\n' > "$p/arqfonte.txt"
    printf '\x89PNG foto\n' > "$p/snap_photo.png"
    printf 'imagem minha\n' > "$p/snap100"
    printf 'nao e o modelo do exemplo\n' > "$p/modelo_vp.bin"
    printf 'sismograma antigo\n' > "$p/sismog.bin"
    printf 'figura\n' > "$p/figuras/snap1"
    echo "$p"
}
# A folder holding only hidden files (a home folder, say) is not empty.
so_arquivos_ocultos() {
    mkdir "$1/casa"
    printf 'export PATH\n' > "$1/casa/.profile"
    echo "$1/casa"
}
arquivo_comum() {
    printf 'dados\n' > "$1/resultado"
    echo "$1/resultado"
}

for preparo in pasta_de_usuario so_arquivos_ocultos arquivo_comum; do
    caso=$preparo
    novo_rascunho
    area=$rascunho/area
    mkdir "$area"
    alvo=$("$preparo" "$area")
    # Old times, so that a file rewritten with the same bytes shows too.
    find "$area" -exec touch -d '2001-02-03 04:05:06' {} +
    antes=$(estado "$area")
    roda "$alvo"
    depois=$(estado "$area")
    [ "$rc" -ne 0 ] || falha "exit status 0"
    linhas=$(wc -l < "$rascunho/erros")
    [ "$linhas" -eq 1 ] || falha "$linhas lines on stderr, not one: $(cat "$rascunho/erros")"
    grep -qF -- "$alvo" "$rascunho/erros" || falha "the message does not name $alvo: $(cat "$rascunho/erros")"
    grep -qF "Give a new or empty folder" "$rascunho/erros" || falha "the message does not say what to do instead"
    [ "$antes" = "$depois" ] ||
        falha "the path changed:"$'\n'"$(diff <(echo "$antes") <(echo "$depois"))"
done

# ---- Accepted: the job runs to its end ----
# Checks the finished run in folder $1.
confere_rodada() {
    [ "$rc" -eq 0 ] || falha "exit status $rc: $(tail -n 5 "$rascunho/erros")"
    local f
    for f in sismog.bin matriztt.bin snap0 log.txt "$marca"; do
        [ -s "$1/$f" ] || falha "no $f in $1"
    done
    [ "$(tail -n 1 "$1/log.txt" 2>/dev/null)" = " fim" ] || falha "log.txt does not end with \" fim\""
}

caso=pasta_nova_aninhada
novo_rascunho
roda "$rascunho/a/b/rodada"
confere_rodada "$rascunho/a/b/rodada"

caso=pasta_vazia
novo_rascunho
mkdir "$rascunho/rodada"
roda "$rascunho/rodada"
confere_rodada "$rascunho/rodada"

# A second run in the first one's folder: the stale snapshot of a longer run
# goes; files that are not the program's outputs stay.
caso=pasta_de_rodada_anterior
novo_rascunho
pasta=$rascunho/rodada
roda "$pasta"
confere_rodada "$pasta"
printf 'antigo\n' > "$pasta/snap999999"
printf 'anotacoes\n' > "$pasta/notes.txt"
printf 'foto\n' > "$pasta/snap_photo.png"
printf 'notas\n' > "$pasta/snapshot-notes.txt"
roda "$pasta"
confere_rodada "$pasta"
[ ! -e "$pasta/snap999999" ] || falha "the stale snapshot snap999999 was not removed"
[ "$(cat "$pasta/notes.txt" 2>/dev/null)" = anotacoes ] || falha "notes.txt was not kept"
[ "$(cat "$pasta/snap_photo.png" 2>/dev/null)" = foto ] || falha "snap_photo.png was not kept"
[ "$(cat "$pasta/snapshot-notes.txt" 2>/dev/null)" = notas ] || falha "snapshot-notes.txt was not kept"

if [ "$falhas" -ne 0 ]; then
    echo "$falhas failure(s)" >&2
    exit 1
fi
echo "run-example folder rule: all cases pass"
