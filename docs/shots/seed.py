#!/usr/bin/env python3
"""Writes a store for a picture: `seed.py DIR KEY=VALUE ...` (whole numbers as numbers,
anything else as text) into DIR/prefs.db, in the game's own table."""
import sqlite3
import sys
from pathlib import Path

db = sqlite3.connect(Path(sys.argv[1]) / "prefs.db")
db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT,"
           " CHECK ((int_value IS NULL) <> (text_value IS NULL)))")
for pair in sys.argv[2:]:
    key, value = pair.split("=", 1)
    number = value.lstrip("-").isdigit()
    db.execute("INSERT OR REPLACE INTO prefs VALUES (?, ?, ?)",
               (key, int(value) if number else None, None if number else value))
db.commit()
