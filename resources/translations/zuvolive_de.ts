<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BackupArchive</name>
    <message>
        <source>Backup is not built into this program yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore is not built into this program yet.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChooseName</name>
    <message>
        <source>Project name</source>
        <translation>Projektname</translation>
    </message>
    <message>
        <source>Automated Begin</source>
        <translation>Automatischer Anfang</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Automated End</source>
        <translation>Automatisches Ende</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ChooseURL</name>
    <message>
        <source>Phonebook from the internet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Edit</name>
    <message>
        <source>Audio Editor</source>
        <translation type="unfinished">Audio-Editor</translation>
    </message>
</context>
<context>
    <name>LiveWindow</name>
    <message>
        <source>Zuvo Live</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Headphone level</source>
        <translation>Kopfhörerpegel</translation>
    </message>
    <message>
        <source>Headphone Mute/Unmute</source>
        <translation>Kopfhörer stumm/ein</translation>
    </message>
    <message>
        <source>Headphone Mute Unmute</source>
        <translation>Kopfhörer stumm ein</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Mic level</source>
        <translation>Mikrofonpegel</translation>
    </message>
    <message>
        <source>Microphone level</source>
        <translation>Mikrofonpegel</translation>
    </message>
    <message>
        <source>Switch Cue On/Off</source>
        <translation>Vorhören ein/aus</translation>
    </message>
    <message>
        <source>Switch Cue On Off</source>
        <translation>Vorhören ein aus</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Station wählen...</translation>
    </message>
    <message>
        <source>Select a station</source>
        <translation>Station wählen</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Aufnahmedatei wählen...</translation>
    </message>
    <message>
        <source>Choose file to record to</source>
        <translation>Aufnahmedatei wählen</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Aufnahme nach... hier drücken</translation>
    </message>
    <message>
        <source>50:00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Datei zum Abspielen öffnen...</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Datei zum Abspielen öffnen</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Abspielen von... hier drücken</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Mic on/transmit</source>
        <translation>Mikro ein/senden</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Mikrofon ein und senden</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>-20dB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Talk Back</source>
        <translation>Gegensprechen</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>ZUVO LIVE SE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Telefonbuch hinzufügen</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Präsenz</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Datei zum Abspielen öffnen...</translation>
    </message>
    <message>
        <source>L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Aufnahmedatei wählen...</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>Aus einer Datei</translation>
    </message>
    <message>
        <source>From the internet</source>
        <translation>Aus dem Internet</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Station hinzufügen...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Audio-Editor</translation>
    </message>
    <message>
        <source>E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AFT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>U</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Transfer</source>
        <translation>Dateiübertragung</translation>
    </message>
    <message>
        <source>T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scotty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STORY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Story transfer</source>
        <translation>Beitragsübertragung</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Station wählen...</translation>
    </message>
    <message>
        <source>S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Audio-Ein-/Ausgabe wählen...</translation>
    </message>
    <message>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select video ...</source>
        <translation>Video wählen ...</translation>
    </message>
    <message>
        <source>Select video</source>
        <translation>Video wählen</translation>
    </message>
    <message>
        <source>V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>available</source>
        <translation>verfügbar</translation>
    </message>
    <message>
        <source>busy</source>
        <translation>beschäftigt</translation>
    </message>
    <message>
        <source>away</source>
        <translation>abwesend</translation>
    </message>
    <message>
        <source>on the phone</source>
        <translation>am Telefon</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone book loaded succesfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added to station list:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup data done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup data error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Data Saved to:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to restore all data from:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore data error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore data done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Data Restored

Application needs to restart</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MicPopup</name>
    <message>
        <source>Mic</source>
        <translation>Mikro</translation>
    </message>
    <message>
        <source>MUTE</source>
        <translation>STUMM</translation>
    </message>
    <message>
        <source>Fixed
output level
CUE</source>
        <translation>Fester
Pegel
CUE</translation>
    </message>
    <message>
        <source>CUE</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShowViewFinder</name>
    <message>
        <source>Camera</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Upload</name>
    <message>
        <source>FTP upload</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>ZUVO LIVE Streaming Essentials V %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>© 2026 Morvansquellith</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>addstation</name>
    <message>
        <source>Add a station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit station</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>asktocall</name>
    <message>
        <source>Call</source>
        <translation>Anrufen</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Pickup call</source>
        <translation>Anruf annehmen</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorieren</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Ablehnen</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Audio-Ein-/Ausgang wählen</translation>
    </message>
    <message>
        <source>Input: %1
Output: %2</source>
        <translation>Eingang: %1
Ausgang: %2</translation>
    </message>
    <message>
        <source>Mic and cue</source>
        <translation>Mikrofon und Vorhören</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Systemstandard</translation>
    </message>
    <message>
        <source>unplugged</source>
        <translation>ausgesteckt</translation>
    </message>
    <message>
        <source>removed</source>
        <translation>entfernt</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>deaktiviert</translation>
    </message>
    <message>
        <source>input</source>
        <translation>Eingang</translation>
    </message>
    <message>
        <source>output</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Your currently selected audio %1 is %2:
%3</source>
        <translation>Ihr derzeit gewählter Audio-%1 ist %2:
%3</translation>
    </message>
</context>
<context>
    <name>choosefile</name>
    <message>
        <source>One folder up</source>
        <translation>Einen Ordner höher</translation>
    </message>
    <message>
        <source>Delete the selected files</source>
        <translation>Ausgewählte Dateien löschen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>File referral</source>
        <translation>Dateiverweis</translation>
    </message>
    <message>
        <source>This file is referred to by 1 other file.
Delete both files ?</source>
        <translation>Auf diese Datei verweist 1 andere Datei.
Beide Dateien löschen?</translation>
    </message>
    <message>
        <source>This file is referred to by %1 other files.
Delete all files ?</source>
        <translation>Auf diese Datei verweisen %1 andere Dateien.
Alle Dateien löschen?</translation>
    </message>
    <message>
        <source>File in use</source>
        <translation>Datei in Gebrauch</translation>
    </message>
    <message>
        <source>%1 is being recorded and cannot be deleted.</source>
        <translation>%1 wird gerade aufgenommen und kann nicht gelöscht werden.</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Station auswählen</translation>
    </message>
    <message>
        <source>Web links</source>
        <translation>Web-Links</translation>
    </message>
    <message>
        <source>&lt;b&gt;My SIP-number:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Meine SIP-Nummer:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>new</source>
        <translation>neu</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>löschen</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>Stationsliste</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Zuletzt benutzt</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Station löschen</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>„%1“ wird entfernt,
sind Sie sicher?</translation>
    </message>
</context>
<context>
    <name>choosevideoio</name>
    <message>
        <source>Select video</source>
        <translation type="unfinished">Video wählen</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
</context>
<context>
    <name>xplatform</name>
    <message>
        <source>Incoming call from:
</source>
        <translation>Eingehender Anruf von:
</translation>
    </message>
</context>
</TS>
