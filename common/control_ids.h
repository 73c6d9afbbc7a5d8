// Every control and resource id of the program; included by the code and by the resource script.
#ifndef ZELKORVA_CONTROL_IDS_H
#define ZELKORVA_CONTROL_IDS_H

// Resources
#define ID_APP_ICON 1
#define ID_LOGO_BITMAP 300
#define ID_LOGO_BITMAP_2X 301  // the logo at twice its size, shrunk for a scaled display
#define ID_PROGRESS_DIALOG 500

// Main window controls
#define ID_DATASET_LIST 10
#define ID_CONNECT_BUTTON 18
#define ID_DOWNLOAD_BUTTON 19
#define ID_SAVE_BUTTON 20
#define ID_CLEAR_BUTTON 21
#define ID_PORT_COMBO 22
#define ID_CONFIG_BUTTON 23
#define ID_FORMAT_COMBO 24
#define ID_LOGO_STATIC 310

// Dataset preview
#define ID_PREVIEW_STRIP 600

// Progress dialog
#define ID_PROGRESS_BAR 501

// Serial settings dialog (a template only; no code creates it)
#define ID_SETUP_SAVE 200
#define ID_SETUP_CANCEL 201
#define ID_PARITY_NONE 202
#define ID_PARITY_MARK 203
#define ID_PARITY_SPACE 204
#define ID_PARITY_ODD 205
#define ID_PARITY_EVEN 206
#define ID_STOPBITS_1 208
#define ID_STOPBITS_2 209
#define ID_FLOW_NONE 211
#define ID_FLOW_SOFTWARE 212
#define ID_FLOW_HARDWARE 213
#define ID_BAUD_COMBO 777

#endif
