#!/usr/bin/env bash
# Writes the example's P-velocity model, a grid file of 150 columns (x) by
# 80 rows (z) of 4-byte little-endian floats, column after column, with a grid
# spacing of 10 m:
#   rows  0 .. 24                 1500 m/s
#   rows 25 .. interface - 1      2000 m/s
#   rows interface .. 79          2800 m/s, interface = 50 + column/10 (a gentle dip)
# Usage: gera_modelo.sh [output file]   (default: modelo_vp.bin)
set -euo pipefail
saida=${1:-modelo_vp.bin}
NX=150
NZ=80
v1500='\x00\x80\xbb\x44'
v2000='\x00\x00\xfa\x44'
v2800='\x00\x00\x2f\x45'
{
  for ((c = 0; c < NX; c++)); do
    interface=$((50 + c / 10))
    coluna=''
    for ((r = 0; r < NZ; r++)); do
      if ((r < 25)); then coluna+=$v1500
      elif ((r < interface)); then coluna+=$v2000
      else coluna+=$v2800
      fi
    done
    printf "$coluna"
  done
} > "$saida"
