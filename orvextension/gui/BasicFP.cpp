/*
 * Registers the plain follower as a component, so that templates can create it.
 */
#include "orvextension/gui/BasicFP.h"

ENGINE_REGISTER_COMPONENT(OrvExtension::GUI::BasicFP)
