#!/bin/sh
# wine64 with the host's address-space randomisation turned off for it and
# every process it starts (why: wine-env.sh).
exec setarch x86_64 --addr-no-randomize /usr/lib/wine/wine64 "$@"
