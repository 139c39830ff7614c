// GNOME Shell 43 and 44 load extensions written with imports.
'use strict';

const {@GI_NAMESPACES_LIST@} = imports.gi;
const Config = imports.misc.config;
const Main = imports.ui.main;
const PanelMenu = imports.ui.panelMenu;
