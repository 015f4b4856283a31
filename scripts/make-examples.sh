#!/usr/bin/env bash
# Makes the example files shipped in data/examples/ (the editors list them under
# 帮助 → 示例 / Help → Examples) with the project's own socktool, so they can be
# made again after a change of the file formats:
#   bash scripts/make-examples.sh [SOCKTOOL]   (default: build/bin/socktool)
# Each file is described as JSON by the Python below and written by
# `socktool pattern load` / `socktool chain load`, which apply the editors' save
# checks. Only bash and the Python standard library are needed besides socktool.
set -euo pipefail
cd "$(dirname "$0")/.."
SOCKTOOL=$(realpath "${1:-${SOCKTOOL:-build/bin/socktool}}")
[ -x "$SOCKTOOL" ] || { echo "missing $SOCKTOOL: build first (bash scripts/build.sh)" >&2; exit 1; }
OUT=data/examples
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"

python3 - "$WORK" <<'PY'
import json, sys, os
work = sys.argv[1]

# ---------------------------------------------------------------- patterns
# Colour codes of a 7F machine: shade index = 3 x (feeder - 1) + (shade - 1).
F1 = 18                      # "1F", the ground yarn
NAVY, RED, GOLD = 3, 6, 9    # 2C-1, 3C-1, 4C-1
ELASTIC = 128                # elastic bit of a stitch byte
WIDTH = 200                  # needles of the cylinder
SLOW = 1 << 8                # control signal "Slow": byte 1, bit 0 of the row's flags

SILVER = [192, 192, 192]     # what "颜色使用" gives the shades a pattern does not use
YARNS = {NAVY: [24, 40, 96], RED: [200, 30, 40], GOLD: [230, 170, 20]}

def colours(used):
    feeders = [YARNS[i] if i in used else SILVER for i in range(18)]
    return {"1F": [255, 255, 255], "feeders": feeders, "R1": [0, 128, 255],
            "blends": [SILVER] * 8}

def row(stitches, flags=0):
    return bytes(stitches).hex().upper() + "%02X%02X" % (flags & 255, flags >> 8)

def pattern(rows, used, rounds=(), slow_speed=50):
    table = [list(r) for r in rounds] + [[0, 0, 0]] * (10 - len(rounds))
    return {
        "width": WIDTH, "height": len(rows), "machineType": 7,
        "roundsCount": 0, "roundsTable": table,
        "controlAreaSizes": [slow_speed, 50],
        "colors": colours(used),
        "shuttlePlanePresent": True,
        "stitchPlane": rows,
        "shuttlePlane": ["00" * (WIDTH + 2)] * len(rows),
    }

def elastic_top(n):
    # The welt: ground yarn with elastic laid in on every needle, knitted
    # with the "Slow" signal so the machine takes the top at its slow speed.
    return [row([F1 | ELASTIC] * WIDTH, SLOW) for _ in range(n)]

TOP = 30

# striped-sock.hly: elastic top, one stripe band that the rounds table
# repeats down the leg, then a plain foot.
band = []
for colour, n in ((NAVY, 8), (F1, 4), (RED, 4), (F1, 4), (GOLD, 4), (F1, 4)):
    band += [row([colour] * WIDTH)] * n
foot = [row([F1] * WIDTH)] * 40
rows = elastic_top(TOP) + band + foot
b0, b1 = TOP, TOP + len(band) - 1            # rows of the band, counted from 0
striped = pattern(rows, {NAVY, RED, GOLD}, rounds=[(b0, b1, 6)], slow_speed=60)

# motif-cover.hly: the same top, then a 10 x 10 diamond laid over the leg
# as the motif cover does it: every stitch whose motif bit is set takes the
# drawing colour (3C-1), every other one the ground 1F. The motif repeats
# from the top-left corner of the covered rectangle; 200 needles hold it
# twenty times, so it meets itself where the round closes. Laying the same
# motif in the editor ("选择模子" / "Select Pattern", then a drag over rows
# 31..150 and all needles, drawing colour 3C-1) gives this very file.
DIAMOND = [
    "....##....",
    "...####...",
    "..##..##..",
    ".##....##.",
    "##..##..##",
    "##..##..##",
    ".##....##.",
    "..##..##..",
    "...####...",
    "....##....",
]
leg = []
for y in range(120):
    m = DIAMOND[y % len(DIAMOND)]
    leg.append(row([RED if m[x % len(m)] == "#" else F1 for x in range(WIDTH)]))
rows = elastic_top(TOP) + leg + [row([F1] * WIDTH)] * 20
motif = pattern(rows, {RED}, slow_speed=60)

# ---------------------------------------------------------------- chain
def slot(count=0, state=None):
    high = count >> 8
    if state == "in":
        high += 64
    elif state == "out":
        high = (high - 128) % 256
    return [count & 255, high]

# (part code, size, speed, elastic, rotation, main slots {slot: (needle, state)}, valves)
# Part codes as the part dialog offers them: 0 开始 Reset, 1 起口 Start,
# 5 扎口 Welt, 4 编织橡筋 Weave Elastic, 6 袜筒 Leg, 20 打跟开始 Heel Start,
# 8 袜跟挑针 Heel Upper Picker, 9 袜跟掀针 Heel Down Picker, 21 打跟结束 Heel End,
# 10 袜底开始 Sole Start, 11 编织袜底 Weave Sole, 13 袜头挑针 Toe Upper Picker,
# 14 袜头掀针 Toe Down Picker, 15 机头线 Linking, 17 结束 End.
MM1, ELA = 0, 10             # main slots "MM-1" and "Ela"
STEPS = [
    (0,    1,  40,  0, 0, {},                                  [(1, 0, 0)]),
    (1,    4,  60,  0, 0, {MM1: (10, "in")},                   [(2, 1, 30), (3, 1, 90)]),
    (5,   20, 100,  0, 0, {MM1: (10, "in")},                   [(4, 1, 120)]),
    (4,   30, 120, 40, 0, {MM1: (10, "in"), ELA: (12, "in")},  [(5, 1, 150), (6, 1, 180)]),
    (6,  180, 180,  0, 0, {MM1: (10, "in"), ELA: (12, "out")}, [(5, 0, 150)]),
    (20,   1,  60,  0, 0, {MM1: (10, "in")},                   [(7, 1, 60)]),
    (8,   40,  90,  0, 1, {MM1: (10, "in")},                   [(8, 1, 200)]),
    (9,   40,  90,  0, 2, {MM1: (10, "in")},                   [(8, 0, 200)]),
    (21,   1,  60,  0, 0, {MM1: (10, "in")},                   [(7, 0, 60)]),
    (10,   2, 120,  0, 0, {MM1: (10, "in")},                   [(9, 1, 240)]),
    (11, 160, 180,  0, 0, {MM1: (10, "in")},                   [(9, 0, 240)]),
    (13,  36,  90,  0, 1, {MM1: (10, "in")},                   [(10, 1, 270)]),
    (14,  36,  90,  0, 2, {MM1: (10, "in")},                   [(10, 0, 270)]),
    (15,  10,  80,  0, 0, {MM1: (10, "out")},                  [(11, 1, 300)]),
    (17,   1,  40,  0, 0, {},                                  [(1, 1, 0)]),
]
steps, actions = [], []
for n, (part, size, speed, elastic, rotation, mains, valves) in enumerate(STEPS, 1):
    main = [slot()] * 12
    for i, (needle, state) in mains.items():
        main[i] = slot(needle, state)
    steps.append({
        "partCode": part, "action": n, "size": size, "speed": speed,
        "elastic": elastic, "rotation": rotation,
        "density1": 0, "interval1": 0, "progression1": 0,
        "density2": 0, "interval2": 0, "progression2": 0,
        "switches": 0b110 if speed >= 100 else 0,          # Oil and D.A (blower) on fast steps
        "fanDoor": 0, "forwardPosition": 0, "reversePosition": 0, "positionOffset": 0,
        "needleSelection": 0, "selectionRange": 0, "terryKnife": 0, "circulation": 0,
        "yarnSlots": [slot()] * 15, "mainSlots": main,
    })
    ops = [list(v) for v in valves] + [[0, 0, 0]] * (27 - len(valves))
    actions.append({"count": len(valves), "operations": ops,
                    "feederJacWords": [1, 1, 1, 1, 1, 1 + 256 * 1]})
for n in range(len(STEPS) + 1, 41):
    actions.append({"count": 0, "operations": [[0, 0, 0]] * 27,
                    "feederJacWords": [20, 20, 20, 20, 20, 20 + 256 * 20] if n <= 20 else [0] * 6})
chain = {
    "totalNeedles": WIDTH,
    "stepCount": len(steps),
    "steps": steps,
    "actions": actions,
    # Needle selection set 1: every needle of the cylinder; set 2: every other
    # needle. A set holds 256 needles; those past the cylinder's 200 stay clear.
    "needleSelectionSets": ["FF" * 25 + "00" * 7, "AA" * 25 + "00" * 7] + ["0" * 64] * 18,
}

for name, data in (("striped-sock", striped), ("motif-cover", motif), ("plain-sock", chain)):
    with open(os.path.join(work, name + ".json"), "w") as f:
        json.dump(data, f)
PY

"$SOCKTOOL" pattern load "$WORK/striped-sock.json" "$OUT/striped-sock.hly" --yes >/dev/null
"$SOCKTOOL" pattern load "$WORK/motif-cover.json" "$OUT/motif-cover.hly" --yes >/dev/null
"$SOCKTOOL" chain load "$WORK/plain-sock.json" "$OUT/plain-sock.Ca7" >/dev/null
bash scripts/check-examples.sh "$SOCKTOOL"
