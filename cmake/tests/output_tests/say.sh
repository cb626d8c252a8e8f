#!/bin/sh
# say.sh <status> <text>: prints the text, ends with the status.
echo "$2"
exit "$1"
