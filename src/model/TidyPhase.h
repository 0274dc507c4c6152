#pragma once

// Where the tidy control stands: at rest, moving items, or just finished.
enum class TidyPhase { idle, working, done };
