#!/usr/bin/env python3
"""Kestorpad's instance link in our host under Xvfb, as a person uses it: three instances in one
host process play a loop at real-time pace, each editor in a window of its own.
  - two instances rename themselves on their NAME cells; the first links both through its LINK
    popup (the button reads 2 LINKS), unlinks one (it reads the other's name) and sees the other
    unlinked when the host removes it; each rename and each change of the selection marks that
    instance's project modified once, and the removal marks nothing;
  - with two editors open, closing one leaves the other's scope moving;
  - the popup, the name editor, a tooltip and the about overlay open and close at x1 and x2.
Input is real X input (xdotool); what is seen comes from X-server screenshots.

Usage: kestorpad_link_test.py KPADHOST BUNDLE DEMOGEN WORK_DIR [unittest options]
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kestorpad_host_case as host_case  # noqa: E402
import kestorpad_link_overlays as overlays  # noqa: E402
import xtest  # noqa: E402
from kpadhost_play import plugin_state, vst3_parameter_id  # noqa: E402

SCREEN = (1420, 820)                   # three x1 editors, or one at x2
WINDOWS = {1: (0, 0), 2: (710, 0), 3: (0, 410)}


class LinkInHost(host_case.KestorpadHostTestCase):
    screen_size = SCREEN
    screen_timeout = 10

    def start_host(self, name, preset, instances, *options):
        windows = [a for k in range(1, instances + 1) for a in ('--window', '%d:%d,%d' % ((k,) + WINDOWS[k]))]
        self.host = self.start_kpadhost(name, '--instances', instances, '--in', self.loop, '--seconds', 120,
                                        *windows, *options, preset=preset)
        return {w['instance']: w for w in self.host.wait_event('playing')['windows']}

    def state_changes(self, instance):
        return len([e for e in self.host.events_named('state_changed') if e['instance'] == instance])

    def test_three_instances_link_rename_and_lose_a_partner(self):
        layout = overlays.LinkLayout(0)
        windows = self.start_host('three', 0, 3, '--state-out', os.path.join(self.work, 'three', 'end.state'))
        first = windows[1]

        def at(window, bounds):
            x, y = layout.centre_of(bounds)
            return window['x'] + x, window['y'] + y

        def button_width(shot):
            return overlays.link_button_text_width(shot, first['x'], first['y'], layout)

        plain = button_width(self.wait_for_screen(lambda shot: [] if button_width(shot) > 0 else ['no LINK text'], 'LINK button'))

        # Instances 2 and 3 rename themselves on their NAME cells.
        # A slow (sanitizer) build may give the name field the keyboard only after the first keys
        # were typed: then the edit is simply started again, as a person would.
        for k, name in ((2, 'Kick'), (3, 'HH')):
            for attempt in range(3):
                self.x.click(*at(windows[k], layout.name_cell))
                time.sleep(0.15 * (attempt + 1))
                self.x.key('ctrl+a')   # the whole name, also where a retried click put the caret in it
                self.x.type_text(name)
                self.x.key('Return')
                try:
                    xtest.wait_until(lambda: self.state_changes(k) == 1, 5, what='instance %d renamed' % k)
                    break
                except xtest.XTestError:
                    if attempt == 2:
                        raise

        # The first links both through its popup: the rows of Kick and HH get their marks.
        self.x.click(*at(first, layout.link))
        self.wait_for_screen(lambda shot: [] if overlays.popup_marks(shot, first['x'], first['y'], layout, 3) == [True, False, False]
                    else ['marks %s' % overlays.popup_marks(shot, first['x'], first['y'], layout, 3)], 'popup with NONE marked')
        for row in (1, 2):
            self.x.click(*at(first, layout.popup_row(row)))
            xtest.wait_until(lambda: self.state_changes(1) == row, 5, what='link %d chosen' % row)
        self.wait_for_screen(lambda shot: [] if overlays.popup_marks(shot, first['x'], first['y'], layout, 3) == [False, True, True]
                    else ['marks %s' % overlays.popup_marks(shot, first['x'], first['y'], layout, 3)], 'both partners marked')

        # Closed, the button reads 2 LINKS: wider than LINK.
        self.x.click(*at(first, layout.link))
        two_links = button_width(self.wait_for_screen(lambda shot: [] if button_width(shot) >= plain + 8 * layout.s
                                             else ['button text %d px wide, LINK was %d' % (button_width(shot), plain)],
                                             '2 LINKS on the button'))

        # Unlinking Kick leaves HH: the button reads its name, narrower than LINK.
        self.x.click(*at(first, layout.link))
        self.x.click(*at(first, layout.popup_row(1)))
        xtest.wait_until(lambda: self.state_changes(1) == 3, 5, what='Kick unlinked')
        self.x.click(*at(first, layout.link))
        self.wait_for_screen(lambda shot: [] if 0 < button_width(shot) <= plain - 4 * layout.s
                    else ['button text %d px wide, LINK was %d, 2 LINKS %d' % (button_width(shot), plain, two_links)],
                    'HH on the button')

        # The host removes HH, closing its window: the first editor, still open, unlinks HH and
        # reads LINK again by itself.
        self.host.request('remove 3')
        self.host.wait_event('instance_removed', where=lambda e: e['instance'] == 3)
        self.wait_for_screen(lambda shot: [] if abs(button_width(shot) - plain) <= 1
                    else ['button text %d px wide, LINK was %d' % (button_width(shot), plain)], 'LINK again')

        self.host.request('stop')
        report = self.host.stop(how=None)
        self.assertEqual([i['state_changes'] for i in report['instances']], [3, 1, 1])   # pruning marked nothing
        self.assertTrue(report['instances'][2]['removed'])

        saved = plugin_state(os.path.join(self.work, 'three', 'end-1.state'))
        self.assertEqual(saved.get('selectedInstanceLinkIds', ''), '')
        self.assertEqual(plugin_state(os.path.join(self.work, 'three', 'end-2.state')).get('instanceLinkName'), 'Kick')

        # Choosing the first partner switched linking on, and losing the last one switched it off:
        # mode and enable, each in a gesture of its own.
        mode, enable = vst3_parameter_id('instanceLinkMode'), vst3_parameter_id('instanceLinkEnable')
        gestures = [int(e['id']) for e in self.host.events_named('gesture_begin') if e['instance'] == 1]
        self.assertEqual(gestures, [mode, enable, mode, enable])

    def test_closing_one_editor_leaves_the_other_live(self):
        # The host hands both editors one run loop: closing the second must not stop the first's
        # timers and repaints while the loop plays.
        layout = overlays.LinkLayout(0)
        first = self.start_host('close-one', 0, 2)[1]
        x, y, w, h = layout.scope
        shots = iter(range(1, 100))

        def scope_of(shot):
            return shot.crop(first['x'] + x, first['y'] + y, w, h)

        def scope_rows():
            path = os.path.join(self.host.work_dir, 'scope-%02d.png' % next(shots))
            return scope_of(self.x.screenshot(path)).rows

        def changes_within_a_second(what):
            before = scope_rows()
            time.sleep(1.0)
            self.assertTrue(scope_rows() != before, what)

        self.wait_for_screen(lambda shot: [] if b'\0\0\0' not in scope_of(shot).colours(8) else ['scope not drawn yet'],
                    'the first editor drawn')
        changes_within_a_second('the first scope does not move while both editors are open')
        start = len(self.host.events)
        self.host.request('close 2')
        self.host.wait_event('editor_closed', after=start, where=lambda e: e['instance'] == 2)
        time.sleep(0.3)
        changes_within_a_second('the first scope froze when the second editor closed')
        changes_within_a_second('the first scope froze when the second editor closed')

        self.host.request('stop')
        self.host.stop(how=None)

    def test_every_link_overlay_opens_and_closes_at_x1_and_x2(self):
        for preset in (0, 2):
            with self.subTest(preset=preset):
                windows = self.start_host('visit-%d' % preset, preset, 1)
                overlays.visit_link_overlays(self.x, windows[1], overlays.LinkLayout(preset),
                                             os.path.join(self.host.work_dir, 'visit-%s'))
                self.host.request('stop')
                report = self.host.stop(how=None)
                self.assertEqual(report['instances'][0]['state_changes'], 0)


if __name__ == '__main__':
    host_case.main(LinkInHost, __doc__)
