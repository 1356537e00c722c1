#!/usr/bin/env python3
"""Zolvadeck's hints, about panel, device watch and user presets as a person meets them: the real
program under Xvfb with a JACK dummy server of four inputs, X input only (xdotool), pixel probes
on X-server screenshots.

  1. Hints follow the mouse while "?" is on. The logo opens the about panel; a click closes it
     without reaching the control under it.
  2. LEARN, then a JACK port disconnected outside the program: the device watch notices the
     change and the learned floor is given up (LISTEN dims again).
  3. A presets file made on another device (an output device and an input route this one lacks)
     is read at start; loading its preset shows PRESET FALLBACK. At x1.5 the settings are saved
     under a new name typed into SAVE PRESET (Save As...), and the program quits.
  4. A second run starts at x1 on DEFAULT, reads the file the first run wrote, and loading the
     new preset brings x1.5 back with no fall-back notice.

Every process is started here and stopped by its own id.

  zolvadeck_presets_gui.py PROGRAM WORK_DIR
"""
import os
import subprocess
import sys
import time

from zolvadeck_editor_gui import (LEARN_BUTTON, LISTEN_BUTTON, centre, run_gui_test, without_alsa_plugins, check, is_cream_text, is_gold, is_slot_one_colour,
                                  is_blue, open_editor, viewable_windows, wait_until)

LOGO = (24, 12, 144, 43)
HELP_BUTTON = (661, 283, 14, 14)
PRESET_BUTTON = (275, 283, 150, 14)
VERSION_ROW = (48, 151, 604, 20)
SHHH_SIGN = (338, 14, 20, 14)   # the upper part of the sign, above the input trace

# The preset menu: DEFAULT, separator, the user presets, separator, Save Preset, Save As...,
# Rename..., Delete... (a separator is a tenth of an item high).
def menu_rows(presets):
    return ('item', 'separator') + ('item',) * presets + ('separator', 'item', 'item', 'item', 'item')


def menu_row_of_preset(index):
    return 2 + index


def menu_row_of_command(presets, command):
    return 3 + presets + command   # 0 Save Preset, 1 Save As..., 2 Rename..., 3 Delete...

# The preset's rate and buffer size are the dummy server's, so loading it does not reopen the device.
OTHER_DEVICE_PRESETS = '''<?xml version="1.0" encoding="UTF-8"?>
<ZOLVA_USER_PRESETS>
  <PRESET name="Studio">
    <TOVARU_AUTOSAMPLER_STATE columns="8" rows="4" retriggerMs="90" leadSlot="0" uiScalePreset="0">
      <SLOTS>
        <SLOT index="0" name="Kick" enabled="1" input="0" stereo="0"/>
        <SLOT index="1" name="Snare" enabled="1" input="7" stereo="0"/>
      </SLOTS>
    </TOVARU_AUTOSAMPLER_STATE>
    <AUDIO_SETUP inputDevice="" outputDevice="Studio Interface 9" sampleRate="48000.0" bufferSize="256"
                 muteInput="0" outputMuted="0"/>
  </PRESET>
</ZOLVA_USER_PRESETS>
'''


def is_outline_gold(p):
    """Gold, also where a one-unit outline falls across two pixel columns at half strength."""
    return p[0] > 80 and p[1] > 70 and p[2] < p[0] - 25


def listen_awake(editor):
    return editor.shot().near((7, 93), lambda p: is_blue(p, 130))


def choose_menu_item(editor, rows, row):
    """Opens the preset menu by its button and clicks one of its rows."""
    x = editor.x
    before = {w.id for w in viewable_windows(x)}
    editor.click(centre(PRESET_BUTTON))
    menu = wait_until(10, lambda: next((w for w in viewable_windows(x) if w.id not in before), None))
    check(menu is not None, 'the preset menu did not open')
    left, top, width, height = x.geometry(menu)
    item = round(22 * editor.scale)
    heights = [item if kind == 'item' else item // 10 for kind in rows]
    border = (height - sum(heights)) / 2.0
    x.move(left + width // 2, top + int(border + sum(heights[:row]) + heights[row] / 2.0))
    time.sleep(0.2)
    x.xdotool('click', 1)
    check(wait_until(10, lambda: all(w.id != menu.id for w in viewable_windows(x))), 'the preset menu stayed open')


def choice_dialog_button(editor, index):
    """Screen point of a two-button choice dialog's button, 0 the left one."""
    s = editor.scale
    panel_w, panel_h = round(286 * s), round(132 * s)
    panel_x, panel_y = (round(700 * s) - panel_w) // 2, (round(304 * s) - panel_h) // 2
    button_w, gap, button_h = round(104 * s), round(12 * s), round(22 * s)
    content_x, content_w = panel_x + round(18 * s), panel_w - 2 * round(18 * s)
    row_x = content_x + (content_w - (2 * button_w + gap)) // 2
    left, top = editor.x.geometry(editor.window)[:2]
    return (left + row_x + index * (button_w + gap) + button_w // 2,
            top + panel_y + panel_h - round(13 * s) - button_h // 2)


def dialog_title_shown(editor):
    s = editor.scale
    panel_y = (round(304 * s) - round(132 * s)) // 2
    title = (350 - 50, (panel_y + round(13 * s)) / s, 100, 18)
    return editor.shot().count(title, is_gold) > 20


def hints_and_about(editor):
    # "?" on: the bubble's gold outline opens beside the mouse and follows it.
    editor.click(centre(HELP_BUTTON))
    editor.x.move(*editor.to_screen(centre(LISTEN_BUTTON)))
    first_edge = (centre(LISTEN_BUTTON)[0] + 12, centre(LISTEN_BUTTON)[1] + 32)
    check(wait_until(3, lambda: editor.shot().near(first_edge, is_outline_gold)), 'no hint bubble beside the mouse')
    editor.shot('hint-listen')
    editor.x.move(*editor.to_screen((400, 130)))
    second_edge = (412, 162)
    check(wait_until(3, lambda: (lambda s: s.near(second_edge, is_outline_gold) and not s.near(first_edge, is_outline_gold))(editor.shot())),
          'the hint bubble did not follow the mouse')
    editor.shot('hint-grid')
    editor.click(centre(HELP_BUTTON))
    editor.x.move(*editor.to_screen((400, 130)))
    check(wait_until(3, lambda: not editor.shot().near(second_edge, is_outline_gold)), 'the hint bubble stayed with "?" off')

    # The logo opens the about panel; a click on LEARN only closes it (no learning starts).
    check(editor.shot().count(VERSION_ROW, is_cream_text) == 0, 'version text before the about panel opened')
    editor.click(centre(LOGO))
    check(wait_until(3, lambda: editor.shot().count(VERSION_ROW, is_cream_text) > 30), 'the logo did not open the about panel')
    editor.shot('about')
    editor.click(centre(LEARN_BUTTON))
    check(wait_until(3, lambda: editor.shot().count(VERSION_ROW, is_cream_text) == 0), 'a click did not close the about panel')
    time.sleep(1.0)
    check(editor.shot('after-about').count(SHHH_SIGN, is_slot_one_colour) < 5, 'the click reached LEARN under the panel')


def device_watch(editor, env):
    editor.click(centre(LEARN_BUTTON))
    check(wait_until(3, lambda: editor.shot().count(SHHH_SIGN, is_slot_one_colour) > 20), 'no "Shhh" sign while learning')
    check(wait_until(12, lambda: listen_awake(editor)), 'LISTEN did not wake after learning')
    subprocess.run(['jack_disconnect', 'system:capture_1', 'Zolvadeck:in_1'], env=env, check=True)
    check(wait_until(3, lambda: not listen_awake(editor)), 'the device change did not give up the learned floor')
    editor.shot('device-changed')


def start_jack(env, processes):
    jack = processes.start('jackd', ['jackd', '--no-realtime', '-n', env['JACK_DEFAULT_SERVER'], '-d', 'dummy',
                                     '-C', '4', '-r', '48000', '-p', '256'], env)
    check(wait_until(10, lambda: subprocess.run(['jack_lsp'], env=env, capture_output=True).returncode == 0),
          'the JACK server did not start')
    return jack


def start_program(program, env, x, work, processes, name):
    app = processes.start(name, [program], env)
    editor = open_editor(x, work)
    check(wait_until(20, lambda: b'Zolvadeck:in_1' in subprocess.run(['jack_lsp'], env=env, capture_output=True).stdout),
          'no JACK input port')
    return app, editor


def quit_program(x, editor, app, processes):
    x.close_window(editor.window)
    check(wait_until(20, lambda: app.poll() is not None), 'the program did not quit')
    check(app.returncode == 0, 'exit code %s' % app.returncode)
    processes.running.remove(app)


def run(program, work, x, processes):
    home = os.path.join(work, 'home')
    presets = os.path.join(home, '.config', 'Zolvadeck', 'UserPresets.xml')
    os.makedirs(os.path.dirname(presets))
    with open(presets, 'w') as f:
        f.write(OTHER_DEVICE_PRESETS)
    env = without_alsa_plugins(dict(x.env(), HOME=home, JACK_DEFAULT_SERVER='zolvadeck-presets-%d' % os.getpid(),
                                    JACK_NO_AUDIO_RESERVATION='1', JACK_NO_START_SERVER='1'), work)
    jack = start_jack(env, processes)

    print('-- run 1: hints, about panel, device watch, a preset from another device')
    app, editor = start_program(program, env, x, work, processes, 'zolvadeck-1')
    check(editor.shot().count((276, 285, 148, 10), is_gold) > 10, 'the preset button shows no DEFAULT')
    hints_and_about(editor)
    device_watch(editor, env)

    choose_menu_item(editor, menu_rows(1), menu_row_of_preset(0))
    check(wait_until(10, lambda: dialog_title_shown(editor)), 'no PRESET FALLBACK notice')
    editor.shot('fallback')
    x.click(*choice_dialog_button(editor, 0))   # OK
    check(wait_until(10, lambda: not dialog_title_shown(editor)), 'OK did not close the notice')

    # Save As... at x1.5: the name typed into SAVE PRESET replaces the offered one.
    editor.choose_scale(1)
    choose_menu_item(editor, menu_rows(1), menu_row_of_command(1, 1))
    check(wait_until(10, lambda: dialog_title_shown(editor)), 'no SAVE PRESET panel')
    editor.shot('save-as')
    # Into the field (a click there takes the keyboard, as no window manager gives it), all of it
    # replaced by the new name.
    s = editor.scale
    panel_y = (round(304 * s) - round(128 * s)) // 2
    field = (350, (panel_y + round(13 * s) + round(48 * s) + round(11 * s)) / s)
    editor.click(field)
    x.key('ctrl+a')
    x.type_text('Second run')
    x.key('Return')

    def saved():
        with open(presets, newline='') as f:
            return f.read()
    check(wait_until(10, lambda: 'name="Second run"' in saved()), 'Save As did not write the file')
    text = saved()
    check(text.startswith('<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<ZOLVA_USER_PRESETS>\r\n  <PRESET name="Studio">'),
          'the presets file is not in its format:\n' + text)
    second = text[text.index('name="Second run"'):]
    check('uiScalePreset="1"' in second and 'input="7"' not in second, 'the new preset does not hold the settings:\n' + text)
    check('Studio Interface 9' not in second and 'sampleRate="48000.0"' in second,
          'the new preset\'s audio setup is not this device\'s:\n' + text)
    quit_program(x, editor, app, processes)

    print('-- run 2: the presets file read back')
    app, editor = start_program(program, env, x, work, processes, 'zolvadeck-2')
    check(editor.scale == 1.0, 'the second run did not start at x1')
    choose_menu_item(editor, menu_rows(2), menu_row_of_preset(1))
    check(wait_until(10, lambda: tuple(x.geometry(editor.window)[2:]) == (1050, 456)),
          'loading the saved preset did not bring back x1.5')
    time.sleep(1.0)
    check(not dialog_title_shown(editor), 'a fall-back notice for a preset of this device')
    editor.shot('second-run')
    quit_program(x, editor, app, processes)
    processes.stop(jack)


def main():
    return run_gui_test('zolvadeck presets GUI test', run)


if __name__ == '__main__':
    sys.exit(main())
