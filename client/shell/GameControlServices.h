// The world services the controller's start-up creates that need nothing of the controller itself.
#pragma once

// The fight effect data; each service stores itself in its global pointer.
void CreateWorldServices();

// The item, map and scene lookups of the rich text, the items on the map and the scene control.
void InstallItemServices();

// What the item mouse handlers and the item exchange ask of the interface systems and panels.
void InstallItemMoveServices();

// What the item tooltips ask of the pet database and the character window.
void InstallItemDescribeServices();

// What the loudspeaker and the friend chooser ask of the chat and the friend lists.
void InstallPanelServices();
