// The one holder of the adventure notes database "Adventnote.dc", shared by every reader of its tables (notes,
// titles, level-up tips, reputations, lock texts), opened read-only on first use.
#pragma once

class CDcDatabase;

CDcDatabase& AdventnoteDb();
// Opens the holder when it is closed; false when the file cannot be opened.
bool OpenAdventnoteDb();
