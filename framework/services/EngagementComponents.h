// Registers the pop-up, sign-in and analytics services and their stand-in social and
// analytics clients.
#pragma once

void registerEngagementComponents();
