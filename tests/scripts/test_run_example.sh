#!/usr/bin/env bash
# The folders scripts/run-example.sh agrees to work in. It runs the example job
# with the program it is given (SULV2D_BIN, so nothing is built): someone else's
# folder, or a path that is not a folder, must be refused and left exactly as it
# was; a new, an empty and an earlier run's folder must hold a finished run.
# A path is judged by the folder it reaches: through symbolic links (one, a
# chain, one in a middle component), with a trailing slash or relative to the
# current folder, the same rule holds for the folder behind it, and a link that
# points where nothing is yet has the folder made there.
#   test_run_example.sh <sulv2d_p2 executable> <repository root>
set -u
if [ $# -ne 2 ]; then
    echo "usage: test_run_example.sh <sulv2d_p2> <repository root>" >&2
    exit 2
fi
# Absolute paths: the cases run the script from folders of their own.
SULV2D_BIN=$(realpath -m -- "$1")
export SULV2D_BIN
export OMP_NUM_THREADS=2
script=$(realpath -m -- "$2")/scripts/run-example.sh
marca=.sulv2d-example-run

falhas=0
falha() { echo "FAIL [$caso]: $*" >&2; falhas=$((falhas + 1)); }

# Every case works in a scratch folder of its own, removed at the end.
rascunhos=()
trap 'rm -rf "${rascunhos[@]}"' EXIT
novo_rascunho() { rascunho=$(mktemp -d); rascunhos+=("$rascunho"); }

# Runs the script on folder $1 from the current folder, or from folder $2 when
# given (where a relative $1 starts); its exit status, stdout and stderr are
# left in $rc, $rascunho/saida and $rascunho/erros.
roda() {
    (cd "${2:-.}" && bash "$script" "$1") > "$rascunho/saida" 2> "$rascunho/erros"
    rc=$?
}

# Everything under $1, links not followed: every path with its type, size,
# mode, modification time and (for a link) target, and every file's checksum.
estado() {
    find "$1" -printf '%p %y %s %m %T@ %l\n' | LC_ALL=C sort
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
# The same folders and file given another way: what the path reaches is
# judged, so each is refused like the folder or file behind it. A user's job
# folder holds a snapshot of its own too, which a run would remove.
pasta_de_usuario_com_snap() {
    local p
    p=$(pasta_de_usuario "$1")
    printf 'snapshot do usuario\n' > "$p/snap7"
    echo "$p"
}
ligacao_para_pasta_de_usuario() {
    pasta_de_usuario_com_snap "$1" > /dev/null
    ln -s meu-trabalho "$1/atalho"
    echo "$1/atalho"
}
ligacao_absoluta_para_pasta_de_usuario() {
    ln -s "$(pasta_de_usuario_com_snap "$1")" "$1/atalho"
    echo "$1/atalho"
}
ligacao_para_so_arquivos_ocultos() {
    so_arquivos_ocultos "$1" > /dev/null
    ln -s casa "$1/atalho"
    echo "$1/atalho"
}
cadeia_para_pasta_de_usuario() {
    pasta_de_usuario_com_snap "$1" > /dev/null
    ln -s meu-trabalho "$1/elo2"
    ln -s elo2 "$1/elo1"
    echo "$1/elo1"
}
ligacao_no_meio_para_pasta_de_usuario() {
    mkdir "$1/dados"
    pasta_de_usuario_com_snap "$1/dados" > /dev/null
    ln -s dados "$1/atalho"
    echo "$1/atalho/meu-trabalho"
}
barra_final_em_pasta_de_usuario() {
    echo "$(pasta_de_usuario_com_snap "$1")/"
}
barra_final_em_ligacao_para_pasta_de_usuario() {
    echo "$(ligacao_para_pasta_de_usuario "$1")/"
}
# Run from the area itself (see below), so the path is relative to it.
caminho_relativo_para_pasta_de_usuario() {
    pasta_de_usuario_com_snap "$1" > /dev/null
    echo "meu-trabalho"
}
caminho_relativo_por_ligacao_para_pasta_de_usuario() {
    ligacao_para_pasta_de_usuario "$1" > /dev/null
    echo "atalho/"
}
ligacao_para_arquivo_comum() {
    arquivo_comum "$1" > /dev/null
    ln -s resultado "$1/atalho"
    echo "$1/atalho"
}
# Two links that point to each other lead to no folder at all.
ligacao_em_laco() {
    ln -s laco2 "$1/laco1"
    ln -s laco1 "$1/laco2"
    echo "$1/laco1"
}

for preparo in pasta_de_usuario so_arquivos_ocultos arquivo_comum \
               ligacao_para_pasta_de_usuario ligacao_absoluta_para_pasta_de_usuario \
               ligacao_para_so_arquivos_ocultos cadeia_para_pasta_de_usuario \
               ligacao_no_meio_para_pasta_de_usuario barra_final_em_pasta_de_usuario \
               barra_final_em_ligacao_para_pasta_de_usuario \
               caminho_relativo_para_pasta_de_usuario \
               caminho_relativo_por_ligacao_para_pasta_de_usuario \
               ligacao_para_arquivo_comum ligacao_em_laco; do
    caso=$preparo
    novo_rascunho
    area=$rascunho/area
    mkdir "$area"
    alvo=$("$preparo" "$area")
    # Old times, so that a file rewritten with the same bytes shows too (-h:
    # a link's own time, never its target's).
    find "$area" -exec touch -h -d '2001-02-03 04:05:06' {} +
    antes=$(estado "$area")
    # Run from the area: a relative path starts there, and anything written
    # into the current folder would show in the comparison as well.
    roda "$alvo" "$area"
    depois=$(estado "$area")
    [ "$rc" -ne 0 ] || falha "exit status 0"
    linhas=$(wc -l < "$rascunho/erros")
    [ "$linhas" -eq 1 ] || falha "$linhas lines on stderr, not one: $(cat "$rascunho/erros")"
    grep -qF -- "$alvo" "$rascunho/erros" || falha "the message does not name $alvo: $(cat "$rascunho/erros")"
    # A path written otherwise than its real path is named by that one too.
    real=$(cd "$area" && realpath -m -- "$alvo")
    grep -qF -- "$real" "$rascunho/erros" || falha "the message does not name the real path $real: $(cat "$rascunho/erros")"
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

# ---- Accepted through another way of writing the path ----
# Each set-up fills the area $1 and prints two lines: the path to give the
# script (run from the area, so a relative path starts there) and the real
# folder, relative to the area, where the run must land. Any link in the area
# must still be the same link afterwards: the script works in the folder
# behind it and never replaces the link.
ligacao_para_pasta_vazia() {
    mkdir "$1/vazia"
    ln -s vazia "$1/atalho"
    printf '%s\n' "$1/atalho" vazia
}
ligacao_absoluta_para_pasta_vazia() {
    mkdir "$1/vazia"
    ln -s "$1/vazia" "$1/atalho"
    printf '%s\n' "$1/atalho" vazia
}
cadeia_para_pasta_vazia() {
    mkdir "$1/vazia"
    ln -s vazia "$1/elo2"
    ln -s elo2 "$1/elo1"
    printf '%s\n' "$1/elo1" vazia
}
# A new folder made below a link in a middle component lands behind the link.
ligacao_no_meio_para_pasta_nova() {
    mkdir "$1/dados"
    ln -s dados "$1/atalho"
    printf '%s\n' "$1/atalho/rodada" dados/rodada
}
barra_final_em_pasta_vazia() {
    mkdir "$1/vazia"
    printf '%s\n' "$1/vazia/" vazia
}
barra_final_em_ligacao_para_pasta_vazia() {
    mkdir "$1/vazia"
    ln -s vazia "$1/atalho"
    printf '%s\n' "$1/atalho/" vazia
}
barra_final_em_pasta_nova() {
    printf '%s\n' "$1/nova/" nova
}
caminho_relativo_para_pasta_nova() {
    printf '%s\n' sub/rodada sub/rodada
}
caminho_relativo_por_ligacao() {
    mkdir "$1/vazia"
    ln -s vazia "$1/atalho"
    printf '%s\n' atalho vazia
}
# A link to where nothing is yet: the folder is made where it points.
ligacao_pendente() {
    ln -s ainda/nao/existe "$1/atalho"
    printf '%s\n' "$1/atalho" ainda/nao/existe
}
ligacao_pendente_absoluta() {
    ln -s "$1/destino" "$1/atalho"
    printf '%s\n' "$1/atalho" destino
}
cadeia_pendente_por_caminho_relativo() {
    ln -s destino "$1/elo2"
    ln -s elo2 "$1/elo1"
    printf '%s\n' elo1/ destino
}
# An earlier run's folder, reached through a link: used again, and only the
# program's outputs go (checked by confere_ligacao_para_rodada_anterior).
ligacao_para_rodada_anterior() {
    bash "$script" "$1/rodada" > /dev/null 2>&1 || echo "the first run failed" >&2
    printf 'antigo\n' > "$1/rodada/snap999999"
    printf 'anotacoes\n' > "$1/rodada/notes.txt"
    ln -s rodada "$1/atalho"
    printf '%s\n' "$1/atalho" rodada
}
confere_ligacao_para_rodada_anterior() {
    [ ! -e "$1/snap999999" ] || falha "the stale snapshot snap999999 was not removed"
    [ "$(cat "$1/notes.txt" 2>/dev/null)" = anotacoes ] || falha "notes.txt was not kept"
}

for preparo in ligacao_para_pasta_vazia ligacao_absoluta_para_pasta_vazia \
               cadeia_para_pasta_vazia ligacao_no_meio_para_pasta_nova \
               barra_final_em_pasta_vazia barra_final_em_ligacao_para_pasta_vazia \
               barra_final_em_pasta_nova caminho_relativo_para_pasta_nova \
               caminho_relativo_por_ligacao ligacao_pendente ligacao_pendente_absoluta \
               cadeia_pendente_por_caminho_relativo ligacao_para_rodada_anterior; do
    caso=$preparo
    novo_rascunho
    area=$rascunho/area
    mkdir "$area"
    { read -r alvo; read -r real; } < <("$preparo" "$area")
    ligacoes_antes=$(find "$area" -type l -printf '%p -> %l\n' | LC_ALL=C sort)
    roda "$alvo" "$area"
    confere_rodada "$area/$real"
    ligacoes_depois=$(find "$area" -type l -printf '%p -> %l\n' | LC_ALL=C sort)
    [ "$ligacoes_antes" = "$ligacoes_depois" ] ||
        falha "the links changed:"$'\n'"$(diff <(echo "$ligacoes_antes") <(echo "$ligacoes_depois"))"
    # The listing at the end names the real folder the outputs are in.
    grep -qF "outputs in $(realpath -m -- "$area/$real"):" "$rascunho/saida" ||
        falha "the listing does not name the real folder: $(grep 'outputs in' "$rascunho/saida")"
    if declare -F "confere_$preparo" > /dev/null; then
        "confere_$preparo" "$area/$real"
    fi
done

if [ "$falhas" -ne 0 ]; then
    echo "$falhas failure(s)" >&2
    exit 1
fi
echo "run-example folder rule: all cases pass"
