#!/usr/bin/env python3
"""The layering check on small made-up trees: each upward arrow of the rules
fails, each allowed one passes, and a stale exception is reported."""
import importlib.util
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("check_layering", os.path.join(HERE, "check-layering.py"))
layering = importlib.util.module_from_spec(spec)
spec.loader.exec_module(layering)


def run(files, exceptions=(), mutual=()):
    """Runs the check on a tree of {path: text}; (exit code, output)."""
    with tempfile.TemporaryDirectory() as repo:
        for path, text in files.items():
            os.makedirs(os.path.join(repo, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(repo, path), "w") as f:
                f.write(text)
        saved = (layering.EXCEPTIONS, layering.MUTUAL_EXCEPTIONS)
        layering.EXCEPTIONS, layering.MUTUAL_EXCEPTIONS = list(exceptions), list(mutual)
        out = io.StringIO()
        try:
            with redirect_stdout(out):
                code = layering.main([repo])
        finally:
            layering.EXCEPTIONS, layering.MUTUAL_EXCEPTIONS = saved
        return code, out.getvalue()


def inc(target):
    return f'#include "{target}"\n'


class LayeringTest(unittest.TestCase):
    def test_upward_arrows_fail(self):
        rows = [
            ("core includes ui", "monitor/core/status/a.cpp", "monitor/ui/window/w.h"),
            ("core includes tray", "monitor/core/a.h", "monitor/tray/app/t.h"),
            ("core includes query64", "monitor/core/export/a.cpp", "monitor/query64/api/q.h"),
            ("core's old export folder includes ui", "monitor/core/dll/a.cpp", "monitor/ui/window/w.h"),
            ("export frame includes ui", "monitor/core/export/e.cpp", "monitor/ui/window/w.h"),
            ("core includes the export layer", "monitor/core/export/e.cpp", "monitor/dll/dll_ports.h"),
            ("ui includes the export layer", "monitor/ui/window/w.cpp", "monitor/dll/start_view.h"),
            ("tray includes the export layer", "monitor/tray/app/a.cpp", "monitor/dll/dll_ports.h"),
            ("query64 includes the export layer", "monitor/query64/dll/q.cpp", "monitor/dll/dll_ports.h"),
            ("tray includes ui", "monitor/tray/menu/m.cpp", "monitor/ui/window/w.h"),
            ("query64 includes tray", "monitor/query64/client/c.cpp", "monitor/tray/icon/i.h"),
            ("core api includes core", "monitor/core/api/pellark_api.h", "monitor/core/trace/t.h"),
            ("common includes render", "common/a.h", "render/backend/b.h"),
            ("common includes monitor", "common/win32/a.h", "monitor/core/api/pellark_api.h"),
            ("halftone includes back end", "render/halftone/engine1/e.cpp", "render/backend/stages/s.h"),
            ("back end includes halftone inside", "render/backend/a.cpp", "render/halftone/engine1/e.h"),
            ("first engine includes the second", "render/halftone/engine1/e.cpp", "render/halftone/engine2/f.h"),
            ("second engine includes the first", "render/halftone/engine2/kernels/k.cpp",
             "render/halftone/engine1/kernels/two_bit/t.h"),
            ("deliverable includes testing", "render/passes/band/b.cpp", "testing/harness/h.h"),
            ("test includes tools", "ui/controls/slider/tests/t.cpp", "tools/house_data/d.h"),
            ("testing includes tools", "testing/harness/h.cpp", "tools/render_page/r.h"),
            ("resource script includes core", "monitor/resources/pellark.rc", "monitor/core/a.h"),
        ]
        for name, source, target in rows:
            with self.subTest(name):
                code, out = run({source: inc(target), target: ""})
                self.assertEqual(code, 1, out)
                self.assertIn(f"includes {target}", out)

    def test_allowed_arrows_pass(self):
        rows = [
            ("ui includes core", "monitor/ui/window/w.cpp", "monitor/core/api/pellark_api.h"),
            ("tray includes core", "monitor/tray/app/a.cpp", "monitor/core/api/pellark_api.h"),
            ("query64 includes core", "monitor/query64/bridge/b.cpp", "monitor/core/registry/r.h"),
            ("core includes resource ids", "monitor/core/status/s.cpp", "monitor/resources/resource_ids.h"),
            ("back end includes a contract", "render/backend/a.cpp", "render/passes/api/pass_library_api.h"),
            ("export layer includes ui", "monitor/dll/a.cpp", "monitor/ui/window/w.h"),
            ("export layer includes core", "monitor/dll/a.cpp", "monitor/core/export/export_frame.h"),
            ("query64 includes the export frame", "monitor/query64/dll/q.cpp", "monitor/core/export/export_frame.h"),
            ("tests include testing", "monitor/dll/tests/t.cpp", "testing/harness/h.h"),
            ("same folder, no path", "monitor/dll/a.cpp", "monitor/dll/b.h"),
        ]
        for name, source, target in rows:
            with self.subTest(name):
                text = inc(os.path.basename(target)) if name == "same folder, no path" else inc(target)
                code, out = run({source: text, target: ""})
                self.assertEqual(code, 0, out)

    def test_listed_exception_passes_and_stale_one_fails(self):
        files = {"render/passes/band/b.cpp": inc("testing/harness/h.h"), "testing/harness/h.h": ""}
        code, out = run(files, exceptions=[("render/passes/band", "testing/harness", "why")])
        self.assertEqual(code, 0, out)
        code, out = run({"common/a.h": ""}, exceptions=[("common", "render", "why")])
        self.assertEqual(code, 1)
        self.assertIn("no longer matches", out)

    def test_rule_or_exception_opening_a_forbidden_arrow_fails(self):
        files = {"monitor/core/dll/a.cpp": inc("monitor/ui/window/w.h"), "monitor/ui/window/w.h": ""}
        saved = dict(layering.RULES)
        layering.RULES["monitor/core/dll"] = ["common", "monitor/core", "monitor/ui"]
        try:
            code, out = run(files)
        finally:
            layering.RULES.clear()
            layering.RULES.update(saved)
        self.assertEqual(code, 1, out)
        self.assertIn("rule monitor/core/dll stands on monitor/ui", out)
        code, out = run(files, exceptions=[("monitor/core/dll", "monitor/ui", "why")])
        self.assertEqual(code, 1, out)
        self.assertIn("exception monitor/core/dll -> monitor/ui", out)
        # A rule that opens the whole monitoring side opens the forbidden arrow too.
        layering.RULES["monitor/core/dll"] = ["monitor"]
        try:
            code, out = run(files)
        finally:
            layering.RULES.clear()
            layering.RULES.update(saved)
        self.assertEqual(code, 1, out)
        self.assertIn("never includes monitor/ui", out)

    def test_spooler_calls_outside_their_seam_fail(self):
        rows = [
            ("popup opens a printer", "monitor/ui/dialogs/p/w.cpp", "  if (::OpenPrinterW(name, &h, nullptr)) {", "OpenPrinterW"),
            ("popup reads a record", "monitor/ui/dialogs/p/w.cpp", "::GetPrinterW(h, level, nullptr, 0, &n);", "GetPrinterW"),
            ("raw printer DC", "monitor/ui/dialogs/p/w.cpp", "HDC dc = ::CreateDCW(nullptr, name, nullptr, mode);", "CreateDCW"),
            ("job listing", "monitor/core/progress/p.cpp", "  ::EnumJobsW (h, 0, 2, 1, nullptr, 0, &n, &r);", "EnumJobsW"),
            ("job record", "monitor/core/status_platform/s.cpp", "GetJobW(h, id, 1, nullptr, 0, &n);", "GetJobW"),
            ("8-bit form in the tray", "monitor/tray/app/a.cpp", "GetPrinterA(h, 2, b, n, &n);", "GetPrinterA"),
            ("plain name in query64", "monitor/query64/client/c.cpp", "SetJob(h, id, 0, nullptr, 1);", "SetJob"),
        ]
        for name, source, line, call in rows:
            with self.subTest(name):
                code, out = run({source: line + "\n"})
                self.assertEqual(code, 1, out)
                self.assertIn(f"{source}:1: calls {call}, which only monitor/core/spooler calls", out)

    def test_spooler_calls_in_their_seam_or_named_only_pass(self):
        rows = [
            ("the seam itself", "monitor/core/spooler/printer_open.cpp", "::OpenPrinterW(n, &h, d);"),
            ("a test", "monitor/ui/dialogs/p/tests/t.cpp", "::OpenPrinterW(n, &h, nullptr);"),
            ("the test harness", "testing/fixtures/printers/p.h", "::ClosePrinter(h);"),
            ("a trace text", "monitor/core/progress/p.cpp", 'trace.Printf(L"hPrinter = %x, by OpenPrinter()\\n", h);'),
            ("a comment", "monitor/core/progress/p.cpp", "return n;  // as EnumJobsW() answered"),
            ("a longer name", "monitor/core/progress/p.cpp", "if (GetPrinterDriverName(printer, driver)) {"),
            ("a name ending in one", "monitor/core/progress/p.cpp", "ids = ListJobIds(h, 2); OnGetJob(h);"),
            ("outside the monitoring side", "render/backend/a.cpp", "HDC dc = ::CreateDCW(L\"DISPLAY\", 0, 0, 0);"),
        ]
        for name, source, line in rows:
            with self.subTest(name):
                code, out = run({source: line + "\n"})
                self.assertEqual(code, 0, out)

    def test_folders_including_each_other_fail(self):
        files = {"render/passes/a/x.cpp": inc("render/passes/b/y.h"), "render/passes/b/y.h": "",
                 "render/passes/b/z.cpp": inc("render/passes/a/w.h"), "render/passes/a/w.h": ""}
        code, out = run(files)
        self.assertEqual(code, 1)
        self.assertIn("include each other", out)
        code, out = run(files, mutual=[("render/passes/a", "render/passes/b", "why")])
        self.assertEqual(code, 0, out)

    def test_folder_without_rule_fails(self):
        code, out = run({"newtop/a.cpp": ""})
        self.assertEqual(code, 1)
        self.assertIn("no layering rule", out)


if __name__ == "__main__":
    unittest.main()
