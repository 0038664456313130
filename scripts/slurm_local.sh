#!/usr/bin/env bash
# A one-node Slurm cluster on this machine, to check the documented way of
# running a batch over a cluster (docs/cluster.md): it installs Slurm and munge
# (Debian's slurm-wlm and munge), starts munged, slurmctld and slurmd with a
# private configuration in a temporary folder (ports 16817/16818 on the
# loopback address), submits the sweep as a job array of shards and the merge
# as a job that depends on it, waits, and compares the merged files with the
# unsharded batch byte for byte. Everything it started is stopped at the end.
#
#   bash scripts/slurm_local.sh [BUILD_DIR] [SHARDS]    (default build/release, 3)
#
# Needs root (to install the packages and to run the daemons). Not part of CI.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
shards=${2:-3}
program=$(cd "$build" && pwd)/batch/kelvane-batch
[ -x "$program" ] || { echo "slurm_local: build kelvane-batch first ($program)" >&2; exit 2; }

need=()
for p in slurm-wlm slurm-client munge; do
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)" = installed ] || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "slurm_local: installing ${need[*]}" >&2
  # The packages would start their own services; this script runs private ones.
  own_policy=false
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d && chmod +x /usr/sbin/policy-rc.d
    own_policy=true
  fi
  # Another install may hold the package lock for a while.
  for attempt in $(seq 30); do
    apt-get update -q && DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -q --no-install-recommends "${need[@]}" && break
    [ "$attempt" -lt 30 ] || exit 1
    sleep 10
  done
  if $own_policy; then rm -f /usr/sbin/policy-rc.d; fi
fi

work=$(mktemp -d /tmp/kelvane-slurm-XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ $status -ne 0 ]; then
    echo "slurm_local: failed; the daemons' logs follow" >&2
    tail -n 20 "$work"/*.log >&2 2>/dev/null || true
  fi
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT

# munge: a fresh key and its own socket, so that nothing of the system's is used.
mkdir -p "$work/munge"
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
chmod 700 "$work/munge"
chmod 400 "$work/munge/munge.key"
munged --foreground --force --key-file="$work/munge/munge.key" \
  --socket="$work/munge/munge.socket" --pid-file="$work/munge/munged.pid" \
  --seed-file="$work/munge/munge.seed" --log-file="$work/munged.log" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "$work/munge/munge.socket" ] && break; sleep 0.1; done

node=kelvane-local
cpus=$(nproc)
mkdir -p "$work/state" "$work/spool" "$work/results"
export SLURM_CONF="$work/slurm.conf"
cat > "$SLURM_CONF" <<CONF
ClusterName=kelvane-local
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=16817
SlurmdPort=16818
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MpiDefault=none
NodeName=$node NodeHostname=$(hostname) NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=local Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF

slurmctld -D -i -f "$SLURM_CONF" >/dev/null 2>&1 &
pids+=($!)
slurmd -D -N "$node" -f "$SLURM_CONF" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  sinfo -h -N -o '%T' 2>/dev/null | grep -qE '^(idle|mixed|allocated)' && break
  sleep 0.2
done
sinfo -h -N -o '%N %T' | grep -qE 'idle|mixed|allocated' || { echo "slurm_local: the node did not come up" >&2; exit 1; }

# The batch: a sweep of two keys on a short schedule, small enough for a minute.
cat > "$work/batch.args" <<ARGS
--seed
11
--runs
30
--set
schedule.blocks=20
--set
display.chart_from=5
--set
schedule.target_blocks=10-12
--sweep
learning.rate=0.03,0.045
--sweep
settling.cycles=30,50
ARGS
mapfile -t options < "$work/batch.args"
mkdir -p "$work/whole"
"$program" "${options[@]}" --quiet --out "$work/whole/runs.csv" \
  --summary "$work/whole/summary.csv" --chart "$work/whole/chart.png"

cd "$work"
export BATCH_ARGS="$work/batch.args" OUT="$work/results" KELVANE_BATCH="$program"
array=$(sbatch --parsable --array=1-"$shards" --cpus-per-task=1 "$here/slurm/shard_array.sbatch")
merge=$(sbatch --parsable --dependency=afterok:"$array" "$here/slurm/merge.sbatch")
echo "slurm_local: submitted the array $array ($shards shards) and the merge $merge" >&2
for _ in $(seq 600); do
  [ -z "$(squeue -h -j "$array,$merge" 2>/dev/null)" ] && break
  # A failed shard leaves the merge waiting for ever.
  squeue -h -j "$merge" -o '%r' 2>/dev/null | grep -q DependencyNeverSatisfied && break
  sleep 0.5
done
state=$(scontrol show job "$merge" 2>/dev/null | grep -o 'JobState=[A-Z]*' || true)
[ "$state" = JobState=COMPLETED ] || { echo "slurm_local: the merge job ended $state" >&2; cat "$work"/kelvane-*.log >&2 || true; exit 1; }

for file in runs.csv summary.csv chart.png runs.manifest.toml; do
  cmp "$work/whole/$file" "$work/results/$file"
done
echo "slurm_local: the merged shards equal the unsharded batch byte for byte" \
  "(runs.csv, summary.csv, chart.png, runs.manifest.toml)"
