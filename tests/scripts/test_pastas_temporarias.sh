#!/usr/bin/env bash
# The test programs keep to scratch folders of their own under the temporary
# folder and leave nothing behind, with other runs going on at once and under
# a umask that lets no one else read a file:
#   - two runs of each test program at once, all four sharing one TMPDIR, must
#     pass; the TMPDIR must have been written in, and be empty at the end;
#   - as root, the permission test must run in them (not skip), umask 077 or
#     not, and also when TMPDIR is a folder that only root may enter.
#   test_pastas_temporarias.sh <test_operacao> <test_programa>
set -u
if [ $# -ne 2 ]; then
    echo "usage: test_pastas_temporarias.sh <test_operacao> <test_programa>" >&2
    exit 2
fi
operacao=$1
programa=$2

falhas=0
falha() { echo "FAIL: $*" >&2; falhas=$((falhas + 1)); }

rascunho=$(mktemp -d) || exit 1
trap 'rm -rf "$rascunho"' EXIT
# The shared temporary folder, one that the unprivileged user of the
# permission test may enter (its parent only to pass through).
chmod 0711 "$rascunho"
tmp=$rascunho/tmp
mkdir -m 1777 "$tmp"
touch -d '2001-02-03 04:05:06' "$tmp"
antes=$(stat -c %Y "$tmp")

roda() {  # roda <name> <program> [args...]: output in $rascunho/<name>.log
    local nome=$1
    shift
    ( umask 077; TMPDIR=$tmp OMP_WAIT_POLICY=PASSIVE "$@" > "$rascunho/$nome.log" 2>&1 )
    echo $? > "$rascunho/$nome.status"
}
roda operacao1 "$operacao" &
roda operacao2 "$operacao" &
roda programa1 "$programa" &
roda programa2 "$programa" &
wait

for nome in operacao1 operacao2 programa1 programa2; do
    status=$(cat "$rascunho/$nome.status")
    [ "$status" -eq 0 ] ||
        falha "$nome ended with status $status:"$'\n'"$(grep -E '^\[  FAILED|Failure' "$rascunho/$nome.log" | head -20)"
done

# As root the permission test switches to user 65534; it must find its way.
permissao='[       OK ] SaidaInvalida.PermissoesDoUsuario'
if [ "$(id -u)" -eq 0 ]; then
    for nome in programa1 programa2; do
        grep -qF "$permissao" "$rascunho/$nome.log" ||
            falha "$nome: the permission test did not run and pass under umask 077:"$'\n'"$(grep -A3 'PermissoesDoUsuario' "$rascunho/$nome.log" | head -8)"
    done
    # TMPDIR that only root may enter: the test finds another temporary folder.
    fechada=$rascunho/so-root
    mkdir -m 0700 "$fechada"
    ( umask 077; TMPDIR=$fechada "$programa" --gtest_filter=SaidaInvalida.PermissoesDoUsuario \
        > "$rascunho/fechada.log" 2>&1 )
    status=$?
    [ "$status" -eq 0 ] && grep -qF "$permissao" "$rascunho/fechada.log" ||
        falha "permission test with a TMPDIR only root may enter (status $status):"$'\n'"$(tail -n 8 "$rascunho/fechada.log")"
    [ -z "$(ls -A "$fechada")" ] || falha "left in the root-only TMPDIR: $(ls -A "$fechada")"
fi

[ "$(stat -c %Y "$tmp")" != "$antes" ] || falha "nothing was made in TMPDIR: the tests do not honour it"
restos=$(find "$tmp" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort)
[ -z "$restos" ] || falha "left behind in TMPDIR:"$'\n'"$restos"

if [ "$falhas" -ne 0 ]; then
    echo "$falhas failure(s)" >&2
    exit 1
fi
echo "temporary folders: all cases pass"
