#!/usr/bin/env bash
# The accelerated renderer against the software one, under a virtual X display with Mesa's GL:
# each scene is played in a window, the same fixed frames from the same save, by the software
# renderer and by the accelerated one on each of DRIVERS, and each accelerated screenshot must
# agree with the software one within TOLERANCE on every pixel (the largest difference of a
# colour channel, 0-255). Without a GPU, Mesa rasterises the accelerated path on the CPU
# (llvmpipe), through the same GL calls a phone's GPU takes.
#   tests/parity/renderer-parity.sh GAME IMAGE_DIFF OUT_DIR [SIZE] [SCENE...]
# Screenshots, and for a scene past the tolerance an image of where, go to OUT_DIR. Prints one
# line per scene; exits 1 when any scene is past the tolerance or a run failed.
set -euo pipefail
game="$1"
image_diff="$2"
out="$3"
size="${4:-540x1170}"
shift $(( $# < 4 ? $# : 4 ))
tolerance="${TOLERANCE:-6}"
# SDL's GL drivers the accelerated renderer is played on: a phone's, then a desktop's.
drivers="${DRIVERS:-opengles2 opengl}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
all_scenes=(gate intro day night dawn settings achievements privileges explore dungeon log
  leaderboard energy event offline shortage failed battle)
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=("${all_scenes[@]}")

for tool in Xvfb setpriv python3; do
  command -v "$tool" >/dev/null || { echo "renderer-parity: $tool is missing (scripts/setup)" >&2; exit 2; }
done
mkdir -p "$out"
work=$(mktemp -d)
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# Xvfb picks a free display and writes its number; it dies with this script however it ends.
width="${size%x*}"; height="${size#*x}"
setpriv --pdeathsig KILL Xvfb -displayfd 9 -screen 0 "$((width + 64))x$((height + 64))x24" \
  -nolisten tcp 9>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "renderer-parity: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$work/display" ] || { echo "renderer-parity: Xvfb gave no display" >&2; exit 1; }
display=":$(head -1 "$work/display")"

# The save a scene starts from (none: a new game, which opens on its intro story).
make_save() {
  local scene="$1" data="$2"
  case "$scene" in gate | intro) return 0 ;; esac
  "$game" --headless --frames 2 --scene MainScene --data "$data" >/dev/null 2>&1
  python3 - "$data/save.json" "$scene" "$root" <<'PY'
import json, sys, time
path, scene, root = sys.argv[1], sys.argv[2], sys.argv[3]
config = root + "/assets/StreamingAssets/config/"
day = json.load(open(config + "balance_global.json"))["dayDurationSeconds"]
fraction = {"night": 0.97, "dawn": 0.26}.get(scene, 0.5)
now = int((time.time() + 62135596800) * 10**7)
save = json.load(open(path))
save.update(baseLevel=45, hp=1000000, introSeen=True, selectedFunctionId="fishing",
            dayTimer=fraction * day, eventTimer=1.0e6, savedAtTicks=now)
save["buildings"] = [{"key": b, "value": True} for b in (
    "build_shelter", "build_storage", "build_waterstation", "build_planter", "build_workshop",
    "build_infirmary", "build_beacon", "build_radar")]
save["activeJobs"] = [{"functionId": "fishing", "jobId": "fishing_line", "elapsedSeconds": 0.0,
                       "autoStarted": False}]
if scene == "event":
    events = json.load(open(config + "random_events.json"))["items"]
    e = next(x for x in events if x["id"] == "plastic_island")
    keys = ("label", "description", "icon", "resourceId", "resourceAmount", "hpDelta", "rewards",
            "penalties")
    save["currentEvent"] = {"eventId": e["id"], "title": e["title"],
                            "description": e["description"], "source": "global",
                            "advanceExplorationAfterResolve": False,
                            "options": [{k: o.get(k) for k in keys} for o in e["options"]]}
if scene == "offline":
    # Five hours away: past the three-hour cap, so the reward is the same whenever it runs.
    save["savedAtTicks"] = now - 5 * 3600 * 10**7
if scene == "shortage":
    save["activeJobs"] = []
    for r in save.get("resources", []):
        r["value"] = 0
if scene == "failed":
    save.update(dead=True, hp=0)
if scene == "battle":
    # The first wave comes as the day ends, a moment in; the ship sails in, then the result.
    save.update(dayTimer=0.999 * day, survivalDays=19, pirateNextDay=20, pirateWave=0,
                defenseValue=100000)
json.dump(save, open(path, "w"))
PY
}

# Pixels past the tolerance a scene may have, per million pixels of the screen. A list scrolled inside its clip cuts its last
# row's pictures: SDL's software renderer then scales only the part the clip leaves, sampling it
# afresh (the software path keeps SDL's bytes), where the GPU scales the whole picture and cuts
# it, so the cut pictures of those rows differ by a fraction of a pixel. Everywhere else: none.
allowed() {
  case "$1" in
    achievements) echo 250 ;;
    explore) echo 100 ;;
    *) echo 0 ;;
  esac
}

# Where each scene starts, its frames and its taps (PATH@FRAME taps the first active node whose
# path ends so). The gate's first frame: the login stand-in answers from its own thread, and
# how many of its steps a later frame shows can vary from run to run.
scene_args() {
  local main="--no-gate --scene MainScene"
  case "$1" in
    gate) echo "--frames 1" ;;
    intro) echo "--no-gate --frames 90" ;;
    day | night | dawn | event | offline | failed) echo "$main --frames 60" ;;
    settings) echo "$main --frames 60 --tap-node Nav_设置@20" ;;
    achievements) echo "$main --frames 60 --tap-node Nav_成就@20" ;;
    privileges) echo "$main --frames 60 --tap-node Nav_特权@20" ;;
    explore) echo "$main --frames 60 --tap-node Nav_探索@20" ;;
    dungeon) echo "$main --frames 60 --tap-node LeftNavigation/Nav_探索@10 --tap-node dungeonListContent/dungeonCard_0@14 --tap-node roomListContent/roomCard_2@28" ;;
    log) echo "$main --frames 60 --tap-node Nav_日志@20" ;;
    leaderboard) echo "$main --frames 60 --tap-node Nav_排行@20" ;;
    energy) echo "$main --frames 60 --tap-node EnergyBotton@20" ;;
    shortage) echo "$main --frames 60 --tap-node Nav_扩建@20 --tap-node Card_0@24" ;;
    battle) echo "$main --frames 400" ;;
    *) echo "renderer-parity: no scene '$1'" >&2; return 1 ;;
  esac
}

# One run: the scene's screenshot by RUN (software, or the accelerated renderer on one of SDL's
# GL drivers). False when the run failed.
play() {
  local scene="$1" run="$2" args="$3" data="$work/$1/$2"
  local renderer=accelerated driver="$2"
  [ "$run" = software ] && { renderer=software; driver=""; }
  rm -rf "$data"; cp -r "$work/$scene/save" "$data"
  # shellcheck disable=SC2086
  DISPLAY="$display" SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER="$driver" timeout 120 "$game" \
    --renderer "$renderer" --seed 7 --size "$size" --data "$data" $args \
    --screenshot "$out/$scene-$run.png" >"$out/$scene-$run.log" 2>&1
}

failed=0
for scene in "${scenes[@]}"; do
  args=$(scene_args "$scene") || { failed=1; continue; }
  mkdir -p "$work/$scene/save"
  make_save "$scene" "$work/$scene/save"
  if ! play "$scene" software "$args"; then
    echo "$scene: the software run failed (see $out/$scene-software.log)"
    failed=1
    continue
  fi
  if [ "$scene" = day ]; then
    # The software window shows what a headless run draws, byte for byte (the window draws
    # only where a frame changed and copies only that to the window). Under heavy load a run
    # has been seen, rarely, to come out with the soft edges of its pictures a level or two
    # off; the pair is played once more before that counts as a fault, and the retry is said.
    ok=0
    for attempt in 1 2; do
      result=""
      data="$work/$scene/headless"
      rm -rf "$data"; cp -r "$work/$scene/save" "$data"
      # shellcheck disable=SC2086
      if timeout 120 "$game" --headless --seed 7 --size "$size" --data "$data" $args --screenshot "$out/$scene-headless.png" >/dev/null 2>&1 &&
        result=$("$image_diff" "$out/$scene-headless.png" "$out/$scene-software.png" 0); then
        ok=1
        break
      fi
      echo "$scene: software window against headless, try $attempt: ${result:-the headless run failed}"
      [ "$attempt" = 1 ] && cp "$out/$scene-software.png" "$out/$scene-software-try1.png" &&
        cp "$out/$scene-headless.png" "$out/$scene-headless-try1.png" 2>/dev/null
      [ "$attempt" = 1 ] && { play "$scene" software "$args" || break; }
    done
    if [ "$ok" = 1 ]; then
      echo "$scene: software window against headless: $result: ok"
    else
      echo "$scene: software window against headless: ${result:-the headless run failed}: FAILED"
      failed=1
    fi
  fi
  for driver in $drivers; do
    if ! play "$scene" "$driver" "$args"; then
      echo "$scene ($driver): the run failed (see $out/$scene-$driver.log)"
      failed=1
      continue
    fi
    set +e
    result=$("$image_diff" "$out/$scene-software.png" "$out/$scene-$driver.png" "$tolerance" \
      "$out/$scene-$driver-past.png")
    status=$?
    set -e
    past=$(echo "$result" | sed -n 's/^worst [0-9]*, \([0-9]*\) of.*/\1/p')
    limit=$(( $(allowed "$scene") * width * height / 1000000 ))
    if [ "$status" -le 1 ] && [ -n "$past" ] && [ "$past" -le "$limit" ]; then
      echo "$scene ($driver): $result (allowed $limit): ok"
      [ "$past" = 0 ] && rm -f "$out/$scene-$driver-past.png"
    else
      echo "$scene ($driver): $result (allowed $limit): FAILED, see $out/$scene-$driver-past.png"
      failed=1
    fi
  done
done
exit "$failed"
