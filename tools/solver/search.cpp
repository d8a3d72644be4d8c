// Best-first search over runs of held keys. A state is everything the tick reads or writes:
// the hero and camera, the enemies, the live bursts' ages, the star pulse, the sound counts,
// the three key entries, and the cells of the two layers that differ from the level as
// loaded. The estimate is a walking distance over the cells to the nearest gem still needed
// (then to the exit), recomputed for every setting of the colour blocks; a target out of
// reach sends the search to the nearest switch instead.
#include "search.h"

#include <allegro.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <unordered_set>

#include "core/flow.h"
#include "core/loop.h"
#include "core/state.h"
#include "core/sys.h"
#include "sound/sound.h"

namespace {

// Finds a script by playing short runs of held keys from restored snapshots until one run finishes
// the level. search_level records the starting level in base, then keeps taking the cheapest open
// node, restores it once for each action, plays the ticks and saves what comes out, with a cost
// built from estimate. Everything works directly on the game's global state, so two searches
// cannot run side by side, and the cost must be read while the state just played is still live.
// base has to be filled before the first save, and the target lists before the first estimate.
constexpr int side = layer_size;
constexpr int exit_sound = 4;
// Marks a cell or target as out of reach. At 268435456 it still leaves room in 32 bits for the
// costs added to it.
constexpr int32_t far_away = 1 << 28;

// Holds the enemy fields that a snapshot keeps. restore copies the other fields from base.enemy,
// so an enemy field that starts to change during play must be added here, in save and in restore.
struct enemy_state {
    int32_t x, direction, frame, step_count;
};

struct snapshot {
    // Raw bytes of player1. The alignment lets state_key read them in place as a PLAYER.
    alignas(PLAYER) unsigned char hero[sizeof(PLAYER)];
    CAMERA cam;
    std::vector<enemy_state> enemy;
    int32_t bursts;
    std::vector<int32_t> burst_life;
    int32_t star[4];
    int32_t sounds[sound_effects];
    int32_t last;
    int32_t cyc;
    // The game's own key entries are kept apart from held, because run_tick writes an entry only
    // when the wanted key changes. The two can therefore differ during a long press.
    unsigned char key_entry[3];
    bool held[3];  // what the script holds: L, R, J
    // Only cells inside the ax by ay level are compared, so this stays small when little has
    // changed.
    std::vector<int32_t> diff;  // pairs: cell index (mask cells offset by side * side), id
    // Ticks played since the start. The one-second timer depends on it, so it has to travel with
    // the state.
    long t;
    int scroll;
};

// The level as it stood at the start of play.
struct level_base {
    // Each holds side * side cells in row order, so cell (r, c) is at r * side + c whatever the
    // width of the level.
    std::vector<int32_t> back, front;  // whole layers
    std::vector<ENEMY> enemy;
    int32_t n_enemies, w, h, backdrop, level_number;
    char name[32];
} base;
bool whole_layers_changed = false;  // a transfer may have loaded another level
// What the hero must hold when leaving a main level: the gem count is read after replay_begin, the
// token count comes from the options.
int32_t gems_wanted = 0, tokens_wanted = 0;

int key_code(int k) { return k == 0 ? p1_key.left : k == 1 ? p1_key.right : p1_key.jump; }

// Copies the live globals into s. It assumes that the level in the globals is still the one in
// base, so the search calls it only for runs that ended without a transfer.
void save(snapshot& s, long t, int scroll, const bool held[3]) {
    std::memcpy(s.hero, static_cast<const void*>(&player1), sizeof(PLAYER));
    s.cam = mapc;
    s.enemy.resize(size_t(numberofenemies));
    for (int i = 0; i < numberofenemies; ++i)
        s.enemy[size_t(i)] = {enemies[i].x, enemies[i].direction, enemies[i].frame, enemies[i].step_count};
    s.bursts = numberofparticles;
    s.burst_life.clear();
    // Bursts are numbered from 1, so burst_life[0] belongs to particle[1]; restore applies the
    // same shift.
    for (int i = 1; i <= numberofparticles && i < max_particles; ++i) s.burst_life.push_back(particle[i].life);
    s.star[0] = star_x, s.star[1] = star_width, s.star[2] = star_id, s.star[3] = starcounter;
    std::memcpy(s.sounds, sound_count, sizeof s.sounds);
    s.last = last_sound;
    s.cyc = cycles;
    for (int k = 0; k < 3; ++k) s.key_entry[k] = static_cast<unsigned char>(key[key_code(k)]);
    for (int k = 0; k < 3; ++k) s.held[k] = held[k];
    s.diff.clear();
    for (int r = 0; r < ay; ++r)
        for (int c = 0; c < ax; ++c) {
            if (map[r][c] != base.back[size_t(r * side + c)]) {
                s.diff.push_back(r * side + c);
                s.diff.push_back(map[r][c]);
            }
            if (mask[r][c] != base.front[size_t(r * side + c)]) {
                // Front-layer cells are shifted by a whole layer so that one list serves both. If
                // side were 100, mask cell (2, 5) would be stored as 10000 + 205 = 10205.
                s.diff.push_back(side * side + r * side + c);
                s.diff.push_back(mask[r][c]);
            }
        }
    s.t = t;
    s.scroll = scroll;
}

// Puts the globals back in two steps: first the cells as they stood at the start, then the
// differences in s. Without the first step, changes made by another branch would remain.
void restore(const snapshot& s) {
    // After a transfer the layers, size, backdrop and name may belong to another level, so all are
    // put back. ax and ay must be right before any later step uses them.
    if (whole_layers_changed) {
        std::memcpy(map, base.back.data(), sizeof map);
        std::memcpy(mask, base.front.data(), sizeof mask);
        ax = base.w;
        ay = base.h;
        background = base.backdrop;
        std::memcpy(the_string, base.name, sizeof the_string);
        whole_layers_changed = false;
    } else {
        for (int r = 0; r < ay; ++r) {
            std::memcpy(&map[r][0], &base.back[size_t(r * side)], size_t(ax) * sizeof(int32_t));
            std::memcpy(&mask[r][0], &base.front[size_t(r * side)], size_t(ax) * sizeof(int32_t));
        }
    }
    // The column is at % side for both layers, since the shift is a multiple of side. With a side
    // of 100, 10205 gives row (10205 - 10000) / 100 = 2 and column 5.
    for (size_t i = 0; i < s.diff.size(); i += 2) {
        const int32_t at = s.diff[i];
        if (at >= side * side) mask[(at - side * side) / side][at % side] = s.diff[i + 1];
        else map[at / side][at % side] = s.diff[i + 1];
    }
    std::memcpy(static_cast<void*>(&player1), s.hero, sizeof(PLAYER));
    mapc = s.cam;
    numberofenemies = base.n_enemies;
    for (int i = 0; i < numberofenemies; ++i) {
        // The whole enemy comes from base first, then the four saved fields go over it; the other
        // order would lose them.
        enemies[i] = base.enemy[size_t(i)];
        const enemy_state& e = s.enemy[size_t(i)];
        enemies[i].x = e.x, enemies[i].direction = e.direction, enemies[i].frame = e.frame;
        enemies[i].step_count = e.step_count;
    }
    numberofparticles = s.bursts;
    for (size_t i = 0; i < s.burst_life.size(); ++i) {
        particle[i + 1].life = s.burst_life[i];
        // Only a burst's life matters to the rules. Its sparks start again at rest: speeds left
        // from other branches would otherwise keep adding up past the 16.16 range.
        for (SPARK& k : particle[i + 1].sparks) k = SPARK{};
    }
    star_x = s.star[0], star_width = s.star[1], star_id = s.star[2], starcounter = s.star[3];
    std::memcpy(sound_count, s.sounds, sizeof s.sounds);
    last_sound = s.last;
    cycles = s.cyc;
    for (int k = 0; k < 3; ++k) key[key_code(k)] = s.key_entry[k];
    numberoflevels = base.level_number;
}

// The transfer's view of the state, taken by the input hook before the next level loads.
struct {
    bool armed = false, taken = false;
    int32_t gems = 0, tokens = 0;
} at_transfer;
// Records the counts once per tick, at the first input poll made while game_tick is running. Polls
// outside a tick are ignored because armed is then false.
void watch_transfer() {
    if (!at_transfer.armed || at_transfer.taken) return;
    at_transfer.taken = true;
    at_transfer.gems = player1.gems;
    at_transfer.tokens = player1.save_tokens;
}

// A run goes on only while its ticks return going. A lost run is thrown away, and a done run ends
// the search.
enum class outcome { going, done, lost };

// One tick as the replay runs it: key presses and releases, the 5 ms timer (and the
// one-second timer every 200th tick), the game's tick.
outcome run_tick(long& t, int& scroll, bool held[3], const bool want[3], bool bonus, int32_t view_end) {
    // Entries are written only on a press or release, so whatever the game does to the entry of a
    // key that stays down is left alone.
    for (int k = 0; k < 3; ++k)
        if (want[k] != held[k]) {
            held[k] = want[k];
            key[key_code(k)] = want[k] ? 1 : 0;
        }
    ++t;
    cycle_counter();
    // 200 ticks of 5 ms make one second.
    if (t % 200 == 0) game_timer();
    // Taken before the tick because a transfer can replace these values, and the checks below need
    // them as they were.
    const int32_t lives = player1.lives, exits = sound_count[exit_sound], time_left = player1.time;
    at_transfer.armed = true;
    at_transfer.taken = false;
    try {
        game_tick(scroll);
    } catch (stage_transfer&) {
        at_transfer.armed = false;
        whole_layers_changed = true;
        // A transfer counts as a finish only on a main level, with no life lost, the exit sound
        // played during this very tick and the time not below zero beforehand.
        if (bonus || player1.lives < lives || sound_count[exit_sound] == exits || time_left < 0)
            return outcome::lost;
        // Compares the counts seen by the hook, since player1 may already have been set up for the
        // next level.
        if (at_transfer.taken && (at_transfer.gems < gems_wanted || at_transfer.tokens < tokens_wanted))
            return outcome::lost;
        return outcome::done;
    }
    at_transfer.armed = false;
    cycles -= 1;
    // A bonus level is finished when its view reaches the last scroll position, not through an
    // exit.
    if (bonus && mapc.x == view_end) return outcome::done;
    return outcome::going;
}

// ---- The estimate ---------------------------------------------------------------------------

struct target {
    int r, c;
    int layer;  // 0 back, 1 front
    int32_t id;
};

std::vector<target> gems, switches, exits, tokens;
std::vector<int> block_probe;  // one cell of each colour pair found in the level, -1 if none

// Cells the estimate will not walk through. The hazards count as walls here so that the distance
// leads around them.
bool solid_for_estimate(int32_t id) {
    return (id >= 1 && id <= 99) || id == tile::ceiling_hazard || id == tile::floor_hazard ||
           id == tile::exit_closed;
}

// Packs the colour pairs into a number from 0 to 7, with bit k set while the probe of pair k is
// solid. If pairs 0 and 2 are solid, the result is 1 + 4 = 5.
int block_setting() {
    int bits = 0;
    for (size_t k = 0; k < block_probe.size(); ++k) {
        const int at = block_probe[k];
        if (at >= 0 && map[at / side][at % side] >= 1 && map[at / side][at % side] <= 99) bits |= 1 << k;
    }
    return bits;
}

// Ticks to walk from each cell to the target: 32 sideways, 40 up (a jump), 12 down.
std::vector<int32_t> distance_field(const target& goal) {
    const int w = ax, h = ay;
    std::vector<int32_t> d(size_t(w * h), far_away);
    using item = std::pair<int32_t, int>;
    std::priority_queue<item, std::vector<item>, std::greater<item>> q;
    d[size_t(goal.r * w + goal.c)] = 0;
    q.push({0, goal.r * w + goal.c});
    while (!q.empty()) {
        auto [dv, v] = q.top();
        q.pop();
        // A cell is queued again whenever its distance drops; older, longer entries are skipped
        // here.
        if (dv != d[size_t(v)]) continue;
        const int vr = v / w, vc = v % w;
        // A hero in cell u reaches v: the cost is that of the move u -> v.
        const int moves[4][3] = {{0, -1, 32}, {0, 1, 32}, {1, 0, 40}, {-1, 0, 12}};  // u = v + (dr, dc)
        for (const auto& m : moves) {
            const int ur = vr + m[0], uc = vc + m[1];
            if (ur < 0 || uc < 0 || ur >= h || uc >= w) continue;
            // Only the cell being left is tested, never the goal itself, so a closed exit can
            // still be a target although it is solid.
            if (solid_for_estimate(map[ur][uc])) continue;
            const int32_t nd = dv + m[2];
            if (nd < d[size_t(ur * w + uc)]) {
                d[size_t(ur * w + uc)] = nd;
                q.push({nd, ur * w + uc});
            }
        }
    }
    return d;
}

// Distance fields, each computed on first use. The key holds the address of a target, so the
// target lists must not grow or move while entries exist; search_level clears the map before it
// rebuilds them.
std::map<std::pair<int, const target*>, std::vector<int32_t>> fields;

int32_t distance_to(const target& goal, int r, int c) {
    const auto k = std::make_pair(block_setting(), &goal);
    auto it = fields.find(k);
    if (it == fields.end()) it = fields.emplace(k, distance_field(goal)).first;
    return it->second[size_t(r * ax + c)];
}

// An exit that was closed at the start and has since opened still counts as the same target.
bool still_there(const target& g) {
    return (g.layer == 0 ? map[g.r][g.c] : mask[g.r][g.c]) == g.id ||
           (g.id == tile::exit_closed && map[g.r][g.c] == tile::exit_open);
}

int32_t nearest(const std::vector<target>& list, int r, int c) {
    int32_t best = far_away;
    for (const target& g : list)
        if (still_there(g)) best = std::min(best, distance_to(g, r, c));
    return best;
}

// Each gem still needed costs more than any walk, so that taking one always brings the
// estimate down; a detour through a switch costs half of that.
constexpr int32_t per_gem = 6000, via_switch = 3000;

// Reads the live globals, not a snapshot. With two gems left and the nearest at distance 104 it
// gives 104 + 2 * 6000 = 12104; if only a switch at 104 can be reached, 3000 more.
int32_t estimate() {
    const int32_t wx = player1.x + mapc.x, wy = player1.y + mapc.y;
    // Clamped because the hero may be partly outside the level, where there is no cell to look up.
    const int r = std::max(0, std::min(ay - 1, cell_of(wy + 20)));
    const int c = std::max(0, std::min(ax - 1, cell_of(wx + 15)));
    const int32_t gems_left = std::max(0, player1.gems_needed - player1.gems);
    const int32_t tokens_left = std::max(0, tokens_wanted - player1.save_tokens);
    const int32_t rest = (gems_left + tokens_left) * per_gem;
    int32_t d = far_away;
    if (gems_left > 0) d = nearest(gems, r, c);
    if (tokens_left > 0) d = std::min(d, nearest(tokens, r, c));
    // The exit becomes the goal only when no gem or token is still needed.
    if (gems_left + tokens_left == 0) d = nearest(exits, r, c);
    if (d < far_away) return d + rest;
    d = nearest(switches, r, c);
    if (d < far_away) return d + rest + via_switch;
    // A state with no target in reach is not dropped, only queued behind those with a real
    // distance, in case play opens a way the estimate cannot see.
    return far_away / 4;
}

// ---- The search -----------------------------------------------------------------------------

struct action {
    int dir;     // 0 none, 1 right, 2 left
    int jump;    // 0 no, 1 whole run, 2 the first two ticks
};
// Nodes store an index into this table, and the script is rebuilt from it, so it must stay fixed
// during a search.
const action actions[] = {{1, 0}, {1, 1}, {0, 0}, {2, 0}, {2, 1}, {0, 1}, {1, 2}, {2, 2}, {0, 2}};

// parent and act are kept to the end to rebuild the script. snap, the large part, is released when
// the node is expanded.
struct node {
    int parent;
    int act;
    std::unique_ptr<snapshot> snap;
};

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// Decides which states count as the same. Positions are halved, so x 100 and 101 both give 50 and
// merge. Time, enemies and bursts are left out: of two states that differ only in those, the first
// one reached is kept.
uint64_t state_key(const snapshot& s, bool bonus) {
    const PLAYER& p = *reinterpret_cast<const PLAYER*>(s.hero);
    uint64_t h = 1469598103934665603ull;
    h = mix(h, uint64_t((p.x + s.cam.x) / 2));
    h = mix(h, uint64_t((p.y + s.cam.y) / 2));
    h = mix(h, uint64_t(p.jump_state));
    // Jump counters are taken as 0 when no jump is under way, so leftover values do not split
    // equal states.
    h = mix(h, uint64_t(p.jump_state == 0 ? 0 : p.jump_count));
    h = mix(h, uint64_t(p.jump_state == 0 ? 0 : p.jump_height));
    h = mix(h, uint64_t(p.fall_speed));
    h = mix(h, uint64_t(p.energy));
    h = mix(h, uint64_t(p.invincible));
    h = mix(h, uint64_t(p.max_jump));
    h = mix(h, uint64_t(s.key_entry[2]) * 2 + (s.held[2] ? 1 : 0));
    // In a bonus level the view's progress decides the finish, so the same world position under
    // another view is a different state.
    if (bonus) h = mix(h, uint64_t(s.cam.x));
    for (int32_t v : s.diff) h = mix(h, uint64_t(uint32_t(v)));
    return h;
}

void find_targets() {
    gems.clear(), switches.clear(), exits.clear(), tokens.clear();
    block_probe.assign(3, -1);
    for (int r = 0; r < ay; ++r)
        for (int c = 0; c < ax; ++c) {
            for (int layer = 0; layer < 2; ++layer) {
                const int32_t id = layer == 0 ? map[r][c] : mask[r][c];
                if (id == tile::gem) gems.push_back({r, c, layer, id});
                if (id == tile::save_token) tokens.push_back({r, c, layer, id});
                if (id == tile::switch1 || id == tile::switch2 || id == tile::switch3)
                    switches.push_back({r, c, layer, id});
                if (layer == 0 && (id == tile::exit_closed || id == tile::exit_open)) exits.push_back({r, c, 0, id});
            }
            const int32_t id = map[r][c];
            // The first cell of each colour, in either its solid or its open form, is enough to
            // tell the setting of that pair.
            for (int k = 0; k < 3; ++k)
                if ((id == tile::block1 + k || id == tile::block1_open + k) && block_probe[size_t(k)] < 0)
                    block_probe[size_t(k)] = r * side + c;
        }
}

}  // namespace

// Returns the first script found, which need not be the shortest, because the weighted estimate
// favours states that look near the goal.
search_result search_level(const search_options& opt) {
    search_result res;
    // Must come before base is filled, so that base holds the level as play begins.
    replay_begin(opt.main_level, opt.bonus);
    base.back.assign(&map[0][0], &map[0][0] + side * side);
    base.front.assign(&mask[0][0], &mask[0][0] + side * side);
    base.enemy.assign(enemies, enemies + numberofenemies);
    base.n_enemies = numberofenemies;
    base.w = ax, base.h = ay, base.backdrop = background;
    base.level_number = numberoflevels;
    std::memcpy(base.name, the_string, sizeof base.name);
    whole_layers_changed = false;
    fields.clear();
    find_targets();
    tokens_wanted = opt.tokens;
    gems_wanted = player1.gems_needed;
    sys_input_hook = watch_transfer;
    const int32_t view_end = cell_pixels * ax - screen_w - 2;

    std::vector<node> nodes;
    nodes.reserve(size_t(std::min(opt.max_nodes, 4000000L)) + 16);
    nodes.push_back({-1, -1, std::make_unique<snapshot>()});
    const bool none[3] = {false, false, false};
    save(*nodes[0].snap, 0, 0, none);
    std::unordered_set<uint64_t> seen;
    seen.reserve(size_t(opt.max_nodes) * 2);
    seen.insert(state_key(*nodes[0].snap, opt.bonus));

    using entry = std::pair<double, int>;
    // The lowest cost comes out first; between equal costs, the older node.
    std::priority_queue<entry, std::vector<entry>, std::greater<entry>> open;
    open.push({0.0, 0});
    const auto started = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    double next_report = 2.0;
    long expanded = 0;
    int32_t best_h = far_away;
    int32_t best_at[3] = {0, 0, 0};  // world x, y and gems of the nearest state
    long deepest = 0;
    int found = -1;
    std::vector<int> found_ticks;  // ticks of the last run in the winning node

    while (!open.empty() && found < 0) {
        const int id = open.top().second;
        open.pop();
        if (!nodes[size_t(id)].snap) continue;
        ++expanded;
        // A copy, because the snapshot is freed next and nodes may move in memory as children are
        // added.
        const snapshot from = *nodes[size_t(id)].snap;
        nodes[size_t(id)].snap.reset();
        for (int a = 0; a < int(sizeof actions / sizeof actions[0]) && found < 0; ++a) {
            restore(from);
            long t = from.t;
            int scroll = from.scroll;
            bool held[3] = {from.held[0], from.held[1], from.held[2]};
            outcome o = outcome::going;
            int n = 0;
            // n ends as the number of ticks played, including the finishing one: a finish on the
            // third tick leaves 3.
            for (; n < opt.step_ticks && o == outcome::going; ++n) {
                const bool want[3] = {actions[a].dir == 2, actions[a].dir == 1,
                                      actions[a].jump == 1 || (actions[a].jump == 2 && n < 2)};
                o = run_tick(t, scroll, held, want, opt.bonus, view_end);
            }
            if (o == outcome::lost) continue;
            if (o == outcome::done) {
                nodes.push_back({id, a, nullptr});
                found = int(nodes.size()) - 1;
                found_ticks.push_back(n);
                break;
            }
            auto s = std::make_unique<snapshot>();
            save(*s, t, scroll, held);
            // Known states are dropped before the estimate is worked out.
            if (!seen.insert(state_key(*s, opt.bonus)).second) continue;
            double f;
            if (opt.bonus) {
                // Later states come first, and 20 points of score are worth one tick.
                f = -double(t) - 0.05 * player1.score;
            } else {
                const int32_t h = estimate();
                if (h < best_h) {
                    best_h = h;
                    best_at[0] = player1.x + mapc.x, best_at[1] = player1.y + mapc.y, best_at[2] = player1.gems;
                }
                // A hit costs as much as a long detour: proofs should not lean on the hearts.
                f = double(t) + opt.weight * h + 2000.0 * std::max(0, 3 - player1.energy);
            }
            deepest = std::max(deepest, t);
            nodes.push_back({id, a, std::move(s)});
            open.push({f, int(nodes.size()) - 1});
        }
        if (long(nodes.size()) >= opt.max_nodes) {
            res.note = "node limit reached";
            break;
        }
        // The clock is read only at every 256th expansion, so the time limit can be overrun a
        // little.
        if ((expanded & 255) == 0) {
            const double now = seconds();
            if (now > opt.max_seconds) {
                res.note = "time limit reached";
                break;
            }
            if (!opt.quiet && now >= next_report) {
                next_report = now + 2.0;
                std::fprintf(stderr, "  %.0f s: %ld expanded, %zu states, %zu open, nearest %d (at %d,%d with %d gems), deepest %ld ticks\n",
                             now, expanded, nodes.size(), open.size(), best_h, best_at[0], best_at[1], best_at[2], deepest);
            }
        }
    }
    sys_input_hook = nullptr;
    res.nodes = long(nodes.size());
    if (found < 0) {
        if (res.note.empty()) res.note = "no more states to try";
        return res;
    }
    // The script, from the winning run back to the start.
    std::vector<int> path;
    // Stops before node 0, whose act is -1 and names no action.
    for (int i = found; i > 0; i = nodes[size_t(i)].parent) path.push_back(i);
    std::vector<replay_step> ticks;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const action& a = actions[nodes[size_t(*it)].act];
        // Only the winning run can be shorter than step_ticks.
        const int count = *it == found ? found_ticks[0] : opt.step_ticks;
        for (int n = 0; n < count; ++n) {
            replay_step s;
            s.ticks = 1;
            s.right = a.dir == 1;
            s.left = a.dir == 2;
            s.jump = a.jump == 1 || (a.jump == 2 && n < 2);
            ticks.push_back(s);
        }
    }
    // Joins equal neighbours: two runs of 8 ticks to the right become one step of 16.
    for (const replay_step& s : ticks) {
        if (!res.script.empty() && res.script.back().left == s.left && res.script.back().right == s.right &&
            res.script.back().jump == s.jump)
            res.script.back().ticks += 1;
        else
            res.script.push_back(s);
        res.ticks += 1;
    }
    res.found = true;
    if (!opt.quiet)
        std::fprintf(stderr, "  found after %.1f s: %ld ticks (%.1f s of play), %zu states\n", seconds(), res.ticks,
                     res.ticks / 200.0, nodes.size());
    return res;
}
