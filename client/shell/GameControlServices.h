// The world services the controller's start-up creates that need nothing of the controller itself.
#pragma once

// The fight effect data; each service stores itself in its global pointer.
void CreateWorldServices();

// The item, map and scene lookups of the rich text, the items on the map and the scene control, and the scene
// objects' questions to the item model (InstallWorldItemServices).
void InstallItemServices();
void InstallWorldItemServices();

// What the item mouse handlers and the item exchange ask of the interface systems and panels.
void InstallItemMoveServices();

// What the panels ask of the interface systems: set with the game interface.
// The quest code's notice board, chat, NPC dialog and guild entries, and the item quest offer's target.
void InstallQuestServices();
void InstallPanelServices();

// What the item tooltips ask of the pet database and the character window.
void InstallItemDescribeServices();
