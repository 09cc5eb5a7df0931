// The client's routing table of received messages, handed to the network core's dispatcher at start.
#pragma once

// Installs the routes of every handler family and the system messages' effects; call once before the first poll.
void InstallMsgRoutes();
