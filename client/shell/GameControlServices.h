// The world services the controller's start-up creates that need nothing of the controller itself.
#pragma once

// The fight effect data; each service stores itself in its global pointer.
void CreateWorldServices();
