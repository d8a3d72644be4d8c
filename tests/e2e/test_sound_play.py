"""Music and effects of play, heard through the recorded sound of one run of a level.

The run (fixtures/meadow.txt as level 1): New game; the hero walks right, takes a gem and falls
into the pit after it; a life is lost and the level starts again; the hero then stands still.
The tune is rendered the same way on every start, so the recording after the respawn (music
alone, nothing taken, nobody dying) is the reference for the first life: the difference of the
two is exactly what the first life added on top of the music."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import play_support as ps  # noqa: E402
from harness import Game  # noqa: E402

COUNTS = ["%d/2" % n for n in range(3)]
SECOND_LIFE = 5.5  # seconds recorded after the respawn: longer than the first life lasted

_run = {}


def record(game_dir):
    """Play the run once for all the checks below; its times are seconds after the start of play."""
    if "error" in _run:
        raise AssertionError(_run["error"])
    if not _run:
        try:
            _run.update(_record(game_dir))
        except AssertionError as e:
            _run["error"] = "the run failed: %s" % e
            raise
    return _run


def _record(game_dir):
    hero = ps.Hero(game_dir)
    font = ps.Font(game_dir)
    fallen = ps.Sprite.load(game_dir, "player.dat", "P01_BMP").vflip()  # the death fall's picture
    with Game(game_dir, **ps.fixture_game_args(game_dir, "meadow.txt")) as g:
        grab, _ = ps.start_new_game(g, hero)
        t0 = grab.play_seen  # the tune starts when play does: times below are on its clock
        g.keydown("Right")
        gem = dead = back = None
        deadline = t0 + 15
        while time.time() < deadline and back is None:
            s = grab.shot()
            t = s.t - t0
            if gem is None and font.read(s, *ps.GEM_COUNTER, COUNTS)[0] == "1/2":
                gem = t
            if dead is None and fallen.find(s, rect=(0, 0, 640, 480)):
                dead = t
                g.keyup("Right")  # the second life stands still
            if dead is not None:
                h = hero.find(s)
                if h and h[:2] == ps.HERO_START:
                    back = t
            time.sleep(0.01)
        g.keyup("Right")
        assert gem is not None, "the first gem was not taken"
        assert dead is not None, "the hero did not fall to its death in the pit"
        assert back is not None, "the hero did not come back at the level's start after the death"
        time.sleep(SECOND_LIFE)
        ps.stop(g)
        rate, samples = ps.read_wav(g.wav)
        starts = ps.sound_starts(samples, rate)
        assert len(starts) >= 2, "the recording holds %d stretches of sound, not two lives of music" % len(starts)
        first, second = starts[0], starts[1]
        assert first > rate, "the recording has sound in its first second, before the intro could end"
        wav = ps.repaired_wav(g.wav, os.path.join(g.root, "repaired.wav"))
        levels = {"before": ps.sox_rms(wav, 0, first / rate - 0.05),
                  "first": ps.sox_rms(wav, first / rate, 2.0),
                  "second": ps.sox_rms(wav, second / rate, SECOND_LIFE - 1.0)}
    print("play: gem at %.2f s, death fall at %.2f s, back at %.2f s; sound from %.2f s and %.2f s of the "
          "recording" % (gem, dead, back, first / rate, second / rate))
    return dict(rate=rate, samples=samples, gem=gem, dead=dead, back=back, first=first, second=second,
                levels=levels)


def music_while_playing(game_dir):
    r = record(game_dir)
    rate = r["rate"]
    before, first, second = r["levels"]["before"], r["levels"]["first"], r["levels"]["second"]
    print("RMS: before play %.5f, first life %.4f, second life %.4f" % (before, first, second))
    assert before < 0.0005, "the intro and the menu are not silent (RMS %.5f)" % before
    assert first > 0.01, "no music in the first seconds of play (RMS %.5f)" % first
    assert second > 0.01, "no music while the level is played again (RMS %.5f)" % second
    # No gap in the music while the hero just stands there.
    s = r["samples"]
    for k in range(int(SECOND_LIFE - 1.0) * 4):
        part = ps.rms(s, r["second"] + k * rate // 4, rate // 4)
        assert part > 100, "the music falls silent %.2f s into the second life" % (k / 4)


def aligned_before(r, t, name):
    """The lag of the second life against the first from the 0.25 s that end at tune time t,
    where the first life is known to be the music alone. A stream that ran dry for a moment
    shifts the rest of the tune: aligning near each event makes the checks immune to that."""
    rate, s, a, b = r["rate"], r["samples"], r["first"], r["second"]
    start = int((t - 0.25) * rate)
    match, lag = ps.best_alignment(s, a + start, b + start, rate // 4, 4096)
    assert match > 0.98, "before %s the first life is not the music of the second (%.3f)" % (name, match)
    return lag


def first_difference(r, lag, t_from, t_to, threshold=200):
    """Tune time of the first sample from t_from on where the first life differs from the
    second (aligned by lag), or None."""
    rate, s, a, b = r["rate"], r["samples"], r["first"], r["second"] + lag
    for k in range(int(t_from * rate), int(t_to * rate)):
        d = s[a + k] - s[b + k]
        if d > threshold or d < -threshold:
            return k / rate
    return None


def gem_sound(r):
    """(lag, tune time) of the effect that the first gem added to the music."""
    if "gem_sound" not in r:
        lag = aligned_before(r, r["gem"] - 0.35, "the gem")
        r["gem_sound"] = (lag, first_difference(r, lag, r["gem"] - 0.35, r["gem"] + 0.5))
    return r["gem_sound"]


def music_stops_at_death_and_restarts(game_dir):
    r = record(game_dir)
    rate, s, a, b = r["rate"], r["samples"], r["first"], r["second"]

    # Started again from the beginning: the second life opens exactly as the first did ...
    match, lag = ps.best_alignment(s, a, b, rate // 5, 64)
    opening = ps.correlation(s, a, b + lag, rate)
    end = ps.last_sound_before(s, b)
    # ... and not where the first life's tune was cut off.
    resumed = ps.correlation(s, b, b + (end - a), rate)
    print("second opening against the first: %.3f (lag %d); against the cut-off point: %.3f" % (
        opening, lag, resumed))
    assert opening > 0.98, "the music after the lost life does not start as the level's music did (%.3f)" % opening
    assert resumed < 0.6, "the music after the lost life sounds like the continuation (%.3f)" % resumed

    # The death on the tune's clock: the screen's times shifted by what the gem shows.
    _, heard = gem_sound(r)
    assert heard is not None, "the gem added nothing to the music"
    death = r["dead"] + heard - r["gem"]
    lag = aligned_before(r, death - 0.2, "the death")
    cut = first_difference(r, lag, death - 0.2, death + 0.6)
    assert cut is not None, "the sound did not change when the death fall began"
    stopped = (end - a) / rate
    gap = (b - end) / rate
    print("death fall at %.2f s of the tune, the sound changes at %.2f s and ends at %.2f s; %.2f s of silence"
          % (death, cut, stopped, gap))
    assert abs(cut - death) <= 0.25, "the sound changed at %.2f s, the death fall began at %.2f s" % (cut, death)
    # From the cut on only the death sound is heard, briefly; the music is gone at once although
    # the tune goes on there (the second life has it), and silence lasts into the new life.
    n = rate // 4
    k = int((cut + 0.02) * rate)
    still = ps.correlation(s, a + k, b + lag + k, n)
    assert still < 0.5, "the music goes on under the death sound (correlation %.2f with the tune)" % still
    assert stopped - cut <= 0.6, "sound goes on %.2f s after the death fall began" % (stopped - cut)
    for j in range(4):
        tune = ps.rms(s, b + lag + k + j * n, n)
        assert tune > 300, "the tune itself is quiet %.2f s in (RMS %d): the check proves nothing" % (cut, tune)
    assert gap >= 1.0, "only %.2f s of silence between the death and the new start" % gap


def array_diff(s, a, b, n):
    return [x - y for x, y in zip(s[a:a + n], s[b:b + n])]


def gem_effect_over_music(game_dir):
    r = record(game_dir)
    rate, s, a, b = r["rate"], r["samples"], r["first"], r["second"]
    lag, heard = gem_sound(r)
    b += lag
    # Walking alone makes no sound: right up to the gem the first life is the music alone ...
    step = rate // 20
    k0 = int((r["gem"] - 0.35) * rate)
    for k in range(k0 - 4 * step, k0, step):
        music = ps.rms(s, b + k, step)
        extra = ps.rms(array_diff(s, a + k, b + k, step), 0, step)
        assert extra < 0.05 * music, "the first life is not the music alone just before the gem"
    # ... and at the pick-up an effect sounds on top of it.
    assert heard is not None, "nothing was added to the music when the gem was taken at %.2f s" % r["gem"]
    k = int(heard * rate)
    music = ps.rms(s, b + k, 2 * step)
    both = ps.rms(s, a + k, 2 * step)
    extra = ps.rms(array_diff(s, a + k, b + k, 2 * step), 0, 2 * step)
    print("gem taken at %.2f s, an effect from %.2f s: RMS %d over the music's %d (together %d)" % (
        r["gem"], heard, extra, music, both))
    assert abs(heard - r["gem"]) <= 0.3, "the effect came at %.2f s, the gem was taken at %.2f s" % (
        heard, r["gem"])
    assert extra > 0.5 * music and extra > 300, "the effect at the gem is faint (RMS %d)" % extra
    assert both > 1.3 * music, "the pick-up is not louder than the music alone (%d against %d)" % (both, music)


if __name__ == "__main__":
    harness.main([("music_while_playing", music_while_playing),
                  ("music_stops_at_death_and_restarts", music_stops_at_death_and_restarts),
                  ("gem_effect_over_music", gem_effect_over_music)])
