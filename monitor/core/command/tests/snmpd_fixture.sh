#!/bin/bash
# Debian's SNMP agent for the wine test of the command channel: the
# simulated printer forwards the network channel to it, so a print server's
# SNMP answers come from software nobody here wrote.
#   snmpd_fixture.sh start <work dir> <pass script> <enterprise number>
#   snmpd_fixture.sh stop <work dir>
# start writes the agent's port to <work dir>/port once it answers.
set -u
cmd=$1
dir=$2
processes=(/usr/bin/python3 "$(cd "$(dirname "$0")/../../../.." && pwd)/testing/harness/wine_processes.py")
# Ends the agent of an earlier start (SIGTERM, SIGKILL when it outlives the
# grace), waiting until it is gone. It is known by the number and start
# time noted once it answered (agent.id): an agent that ended since, even
# in an earlier run or before the machine restarted, may have left its
# number to another process.
stop_agent() {
  local pid started
  if [ -f "$dir/agent.id" ] && read -r pid started <"$dir/agent.id" && [ -n "${started:-}" ]; then
    "${processes[@]}" end "$pid" "$started"
  fi
  rm -f "$dir/agent.id" "$dir/snmpd.pid"
}
if [ "$cmd" = stop ]; then
  stop_agent
  rm -f "$dir/port"
  exit 0
fi
script=$3
enterprise=$4
stop_agent
rm -rf "$dir"
mkdir -p "$dir/state" "$dir/mibs"
if [ ! -x /usr/sbin/snmpd ]; then
  echo "snmpd is not installed (package snmpd): the test will skip"
  exit 0
fi
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# Frames as sub-identifiers below the command branch; values are the reply
# with one leading byte, as the print servers send it.
hex() { printf '%b' "$1" | od -An -tx1 | tr -d ' \n'; }
base=".1.3.6.1.4.1.$enterprise.1.2.2.44.1.1.2.1"
{
  echo "$base.115.116.1.0.1 01$(hex '@BDC ST\r\nST:04;')"
  echo "$base.101.120.6.0.0.0.0.0.25.0 01$(hex 'ex:OK;')"
  echo "$base.105.105.2.0.1.3 01$(hex 'ii:NA;')"
} > "$dir/answers"
cat > "$dir/snmpd.conf" <<CONF
agentaddress udp:127.0.0.1:$port
rocommunity public 127.0.0.1
pass_persist .1.3.6.1.4.1.$enterprise /usr/bin/python3 -S $script $dir/answers
[snmp] persistentDir $dir/state
CONF
# A print server answers within two seconds or counts as silent. A program
# started for each request (the agent's "pass") can take longer than that on
# a loaded machine, so the agent keeps one program for all requests
# ("pass_persist"), started by the first request below, before any test.
# The agent and that program (python without its site packages, which it
# does not use) also run ahead of the test run that loads every core.
env -i SNMP_PERSISTENT_DIR="$dir/state" SNMPCONFPATH="$dir" PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  nice -n -10 /usr/sbin/snmpd -Lf "$dir/snmpd.log" -C -c "$dir/snmpd.conf" -p "$dir/snmpd.pid" -M "$dir/mibs" -m "" -I -smux
# The agent forks into the background once it has written its number; the
# number is noted with its start time while the agent answers (it cannot
# have ended and left its number since). It answers within a second or two
# on a busy machine; one that does not has 40.
while [ "$SECONDS" -lt 40 ]; do
  if /usr/bin/snmpget -v1 -c public -t 0.2 -r 0 -M "$dir/mibs" -m "" "127.0.0.1:$port" "$base.115.116.1.0.1" \
       >/dev/null 2>&1; then
    pid=$(cat "$dir/snmpd.pid")
    echo "$pid $("${processes[@]}" started "$pid")" >"$dir/agent.id"
    echo "$port" > "$dir/port"
    exit 0
  fi
  sleep 0.1
done
echo "snmpd did not answer within 40 s"; cat "$dir/snmpd.log"
exit 1
