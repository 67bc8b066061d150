#!/usr/bin/env python3
"""The Windows batch tool, run under Wine, gives the Linux one's results.

On the sample school, exportar writes the eight working tables byte for byte
as on Linux (the date of the last update in each table's header, bytes 1 to 3,
is left out: the two runs may straddle midnight), and importar writes the same
document: the same bytes, or at the very least the same declaration and the
same element tree (xmllint --c14n).

Every case of the bad-input corpus ends with the same exit code and the same
output and messages on both systems. Where the XML service itself refuses a
document, each system's service says why in its own words (line, column and
reason differ between them): those messages are compared up to the file name.

Paths in messages are compared with "/" for "\\" and without Wine's drive
letter Z:, the one difference the two systems may show in naming the same
file. Both programs run in the same kind of folder with the same relative
arguments.

Environment: LINUX_BATCH, WINDOWS_BATCH, WINE_RUN (scripts/wine-run),
WINE_PREFIX (its private prefix), SAMPLES_DIR, TEST_DATA_DIR.
"""
import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

LINUX_BATCH = os.environ.get("LINUX_BATCH", "")
WINDOWS_BATCH = os.environ.get("WINDOWS_BATCH", "")
WINE_RUN = [os.environ.get("WINE_RUN", "scripts/wine-run")] + (
    ["--prefix", os.environ["WINE_PREFIX"]] if os.environ.get("WINE_PREFIX") else [])
SAMPLES = Path(os.environ.get("SAMPLES_DIR", "samples"))
DATA = Path(os.environ.get("TEST_DATA_DIR", "tests/data"))
BAD = DATA / "bad"
HARDENING = DATA / "hardening"

WORKING_TABLES = ["CURSOACAD", "CURSOST", "ASIGNOMT", "PROFT", "AULAT", "GRUPOST", "ASIGT", "DIASHORAST"]
SYSTEMS = ("linux", "windows")

# Documents that the XML service itself refuses; its reason is its own.
XML_SERVICE_REFUSALS = {
    "empty.xml", "blanks_only.xml", "binary.xml", "truncated.xml", "wrong_encoding_declared.xml",
    "unknown_encoding_declared.xml", "deep_nesting.xml", "billion_laughs.xml", "quadratic_blowup.xml",
}

# What importar finds in the working folder: a table replaced by a spoilt
# file of the corpus, or removed ("").
IMPORTAR_CASES = [
    ("good SOLUC", "SOLUC.DBF", None),
    ("SOLUC missing", "SOLUC.DBF", ""),
    ("CURSOACAD missing", "CURSOACAD.DBF", ""),
    ("PROFT missing", "PROFT.DBF", ""),
    ("CURSOACAD not a table", "CURSOACAD.DBF", "soluc_not_dbf.dbf"),
    ("PROFT without the fields the run reads", "PROFT.DBF", "soluc_missing_field.dbf"),
    ("GRUPOST not a table", "GRUPOST.DBF", "soluc_not_dbf.dbf"),
    ("ASIGNOMT record length wrong", "ASIGNOMT.DBF", "soluc_record_length_mismatch.dbf"),
] + [(f"SOLUC from {f.name}", "SOLUC.DBF", f.name) for f in sorted(BAD.glob("soluc_*.dbf"))]


def run(system, args, cwd):
    """Runs the batch tool of `system` in `cwd`; (exit code, stdout, stderr)."""
    command = [LINUX_BATCH] if system == "linux" else WINE_RUN + [WINDOWS_BATCH]
    done = subprocess.run(command + args, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def same_paths(text):
    text = text.replace("\\", "/")
    return re.sub(r"\b[Zz]:/", "/", text)


def without_header_date(table):
    return table[:1] + b"\0\0\0" + table[4:] if len(table) >= 4 else table


def canonical(document):
    done = subprocess.run(["xmllint", "--c14n", "--nonet", "-"], input=document, capture_output=True)
    return done.returncode, done.stdout, done.stderr


def declaration(document):
    return document.split(b"?>", 1)[0]


class SameResults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for name, program in (("LINUX_BATCH", LINUX_BATCH), ("WINDOWS_BATCH", WINDOWS_BATCH)):
            if not program or not Path(program).is_file():
                raise AssertionError(
                    f"{name} ({program!r}) is not built: make linux-batch windows")
        cls.scratch = Path(tempfile.mkdtemp(prefix="transorvano-same-"))
        # A good working folder for importar: the small school converted on
        # Linux, with Horalia's SOLUC beside its tables.
        cls.good = cls.scratch / "good"
        (cls.good / "HTEMP").mkdir(parents=True)
        shutil.copy(HARDENING / "small_school.xml", cls.good)
        code, out, err = run("linux", ["exportar", "small_school.xml", "--niveles",
                                       str(HARDENING / "small_school_niveles.csv"), "--htemp", "HTEMP"], cls.good)
        assert code == 0, f"the small school does not convert: {out}{err}"
        shutil.copy(HARDENING / "SOLUC.DBF", cls.good / "HTEMP")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def run_both(self, label, prepare, *commands):
        """Runs the commands with each system in turn, in the same folder made
        afresh by `prepare`, so that both name the same paths. Returns per
        system the outcome of the last command, the bytes of the working
        tables and of every document written beside them."""
        folder = self.scratch / re.sub(r"[^A-Za-z0-9_.-]", "_", label)
        results = []
        for system in SYSTEMS:
            shutil.rmtree(folder, ignore_errors=True)
            (folder / "HTEMP").mkdir(parents=True)
            prepare(folder)
            for command in commands:
                outcome = run(system, command, folder)
            tables = {t: (folder / "HTEMP" / f"{t}.DBF").read_bytes()
                      for t in WORKING_TABLES if (folder / "HTEMP" / f"{t}.DBF").exists()}
            documents = {d.name: d.read_bytes() for d in folder.glob("ResultadoOrvano*")}
            results.append((outcome, tables, documents))
        shutil.rmtree(folder, ignore_errors=True)
        return results

    def assert_same_tables(self, results, label):
        linux, windows = (tables for _, tables, _ in results)
        self.assertEqual(sorted(linux), sorted(windows), f"{label}: the tables written")
        for table in linux:
            self.assertEqual(without_header_date(linux[table]), without_header_date(windows.get(table, b"")),
                             f"{label}: {table}.DBF differs")

    def assert_same_documents(self, results, label):
        linux, windows = (documents for _, _, documents in results)
        self.assertEqual(sorted(linux), sorted(windows), f"{label}: the documents written")
        for name in linux:
            if linux[name] == windows[name]:
                continue
            # Not the same bytes: it must still be the same document.
            self.assertEqual(declaration(linux[name]), declaration(windows[name]), f"{label}: declarations")
            self.assertEqual(canonical(linux[name]), canonical(windows[name]), f"{label}: the element trees")

    def assert_same_outcome(self, results, label, refused_by_xml_service=None):
        (linux_code, linux_out, linux_err), (windows_code, windows_out, windows_err) = [
            (code, same_paths(out), same_paths(err)) for (code, out, err), _, _ in results]
        self.assertEqual(linux_code, windows_code, f"{label}: exit codes; Linux said {linux_err!r}, "
                                                   f"Windows said {windows_err!r}")
        self.assertEqual(linux_out, windows_out, f"{label}: output")
        if refused_by_xml_service and linux_code != 0:
            cut = linux_err.find(refused_by_xml_service)
            self.assertGreaterEqual(cut, 0, f"{label}: the message does not name the file: {linux_err!r}")
            cut += len(refused_by_xml_service)
            self.assertEqual(linux_err[:cut], windows_err[:cut], f"{label}: message up to the file name")
        else:
            self.assertEqual(linux_err, windows_err, f"{label}: message")

    def test_the_sample_school_both_ways(self):
        def prepare(folder):
            for name in ("ExportacionHorarios.xml", "NIVELES.csv", "base.xml"):
                shutil.copy(SAMPLES / name, folder)

        results = self.run_both(
            "sample", prepare,
            ["exportar", "ExportacionHorarios.xml", "--niveles", "NIVELES.csv", "--htemp", "HTEMP"])
        for system, ((code, out, err), _, _) in zip(SYSTEMS, results):
            self.assertEqual(code, 0, f"{system} exportar: {out}{err}")
        self.assert_same_tables(results, "sample school, exportar")

        # importar on the tables that Linux wrote, with Horalia's timetable.
        tables = results[0][1]

        def prepare_importar(folder):
            prepare(folder)
            for table, content in tables.items():
                (folder / "HTEMP" / f"{table}.DBF").write_bytes(content)
            shutil.copy(SAMPLES / "SOLUC.DBF", folder / "HTEMP")

        # The list of problems is named so that it is gathered with the
        # document and compared byte for byte too.
        results = self.run_both("sample", prepare_importar,
                                ["importar", "ExportacionHorarios.xml", "--htemp", "HTEMP",
                                 "--informe", "ResultadoOrvanoExportacionHorarios.problemas.csv"])
        self.assert_same_outcome(results, "sample school, importar")
        self.assertEqual(results[0][0][0], 0, f"importar: {results[0][0]}")
        linux, windows = (documents for _, _, documents in results)
        self.assertEqual(sorted(linux), ["ResultadoOrvanoExportacionHorarios.problemas.csv",
                                         "ResultadoOrvanoExportacionHorarios.xml"])
        self.assertEqual(linux, windows, "the document for Séneca or the list differs between the two systems")

    def test_every_spoilt_document_ends_alike_in_exportar(self):
        for document in sorted(BAD.glob("*.xml")):
            with self.subTest(document.name):
                # Levels that fit none of the spoilt documents' courses: those
                # go on by the forced exit.
                results = self.run_both(
                    "exportar " + document.name, lambda folder: shutil.copy(document, folder),
                    ["exportar", document.name, "--niveles", str(HARDENING / "small_school_niveles.csv"),
                     "--forzar-salida", "--htemp", "HTEMP"])
                refused = document.name if document.name in XML_SERVICE_REFUSALS else None
                self.assert_same_outcome(results, document.name, refused)
                self.assert_same_tables(results, document.name)

    def test_every_spoilt_working_folder_ends_alike_in_importar(self):
        for label, table, replacement in IMPORTAR_CASES:
            with self.subTest(label):
                def prepare(folder):
                    shutil.copytree(self.good, folder, dirs_exist_ok=True)
                    shutil.copy(HARDENING / "base.xml", folder)
                    if replacement is not None:
                        (folder / "HTEMP" / table).unlink()
                        if replacement:
                            shutil.copy(BAD / replacement, folder / "HTEMP" / table)

                results = self.run_both("importar " + label, prepare,
                                        ["importar", "small_school.xml", "--htemp", "HTEMP"])
                self.assert_same_outcome(results, label)
                self.assert_same_documents(results, label)


if __name__ == "__main__":
    unittest.main(verbosity=2)
