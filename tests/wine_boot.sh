#!/bin/sh
# Makes a wine prefix: wineboot --init under the command given (wine, with
# the prefix in its environment). Wine's first start now and then fails to
# find its own wineboot on a busy machine ("ShellExecuteEx failed"); a
# second start finds it.
#   tests/wine_boot.sh env WINEPREFIX=DIR wine
for try in 1 2 3; do
  "$@" wineboot --init && exit 0
  echo "wine_boot.sh: wineboot failed (try $try of 3)" >&2
  sleep 2
done
exit 1
