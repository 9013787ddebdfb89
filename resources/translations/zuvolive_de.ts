<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BackupArchive</name>
    <message>
        <source>Cannot create archive %1</source>
        <translation>Archiv %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Cannot backup settings to %1</source>
        <translation>Einstellungen können nicht in %1 gesichert werden</translation>
    </message>
    <message>
        <source>Cannot create settings %1</source>
        <translation>Einstellungsdatei %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Cannot backup %1</source>
        <translation>%1 kann nicht gesichert werden</translation>
    </message>
    <message>
        <source>Cannot close the archive</source>
        <translation>Das Archiv kann nicht geschlossen werden</translation>
    </message>
    <message>
        <source>Archive error %1, </source>
        <translation>Archivfehler %1, </translation>
    </message>
    <message>
        <source>No Files in the archive !?</source>
        <translation>Keine Dateien im Archiv!?</translation>
    </message>
    <message>
        <source>Not a zuvo backup archive !</source>
        <translation>Kein ZUVO-Sicherungsarchiv!</translation>
    </message>
    <message>
        <source>Corrupt zip archive</source>
        <translation>Beschädigtes ZIP-Archiv</translation>
    </message>
    <message>
        <source>Cannot restore settings from %1</source>
        <translation>Einstellungen aus %1 können nicht wiederhergestellt werden</translation>
    </message>
    <message>
        <source>SIP account: user</source>
        <translation>SIP-Konto: Benutzer</translation>
    </message>
    <message>
        <source>SIP account: password</source>
        <translation>SIP-Konto: Passwort</translation>
    </message>
    <message>
        <source>Relay account: user</source>
        <translation>Relay-Konto: Benutzer</translation>
    </message>
    <message>
        <source>Relay account: password</source>
        <translation>Relay-Konto: Passwort</translation>
    </message>
    <message>
        <source>Phonebook account: user</source>
        <translation>Telefonbuch-Konto: Benutzer</translation>
    </message>
    <message>
        <source>Phonebook account: password</source>
        <translation>Telefonbuch-Konto: Passwort</translation>
    </message>
    <message>
        <source>Upload account: user</source>
        <translation>Upload-Konto: Benutzer</translation>
    </message>
    <message>
        <source>Upload account: password</source>
        <translation>Upload-Konto: Passwort</translation>
    </message>
    <message>
        <source>DIRA account: user</source>
        <translation>DIRA-Konto: Benutzer</translation>
    </message>
    <message>
        <source>DIRA account: password</source>
        <translation>DIRA-Konto: Passwort</translation>
    </message>
    <message>
        <source>FTP account: user</source>
        <translation>FTP-Konto: Benutzer</translation>
    </message>
    <message>
        <source>FTP account: password</source>
        <translation>FTP-Konto: Passwort</translation>
    </message>
    <message>
        <source>SIP identity %1: user</source>
        <translation>SIP-Identität %1: Benutzer</translation>
    </message>
    <message>
        <source>SIP identity %1: password</source>
        <translation>SIP-Identität %1: Passwort</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 would be %2 MiB, larger than a phonebook can be (16 MiB): nothing restored.</source>
        <translation>%1 wäre %2 MiB groß, größer als ein Telefonbuch sein kann (16 MiB): nichts wiederhergestellt.</translation>
    </message>
    <message>
        <source>The files of the archive would take %1 MiB, more than a backup holds (%2 MiB): nothing restored.</source>
        <translation>Die Dateien des Archivs würden %1 MiB belegen, mehr als eine Sicherung enthält (%2 MiB): nichts wiederhergestellt.</translation>
    </message>
    <message>
        <source>Not restored (no part of a backup): %1</source>
        <translation>Nicht wiederhergestellt (nicht Teil einer Sicherung): %1</translation>
    </message>
    <message>
        <source>These credentials were stored on another computer and must be entered again: %1</source>
        <translation>Diese Zugangsdaten wurden auf einem anderen Computer gespeichert und müssen neu eingegeben werden: %1</translation>
    </message>
    <message>
        <source>%1 is damaged (its data ends after %2 of its %3 bytes): nothing restored.</source>
        <translation>%1 ist beschädigt (seine Daten enden nach %2 von %3 Bytes): nichts wiederhergestellt.</translation>
    </message>
    <message>
        <source>%1 is damaged (its data does not match its checksum): nothing restored.</source>
        <translation>%1 ist beschädigt (seine Daten passen nicht zu ihrer Prüfsumme): nichts wiederhergestellt.</translation>
    </message>
    <message>
        <source>%1 is damaged (its data cannot be read): nothing restored.</source>
        <translation>%1 ist beschädigt (seine Daten können nicht gelesen werden): nichts wiederhergestellt.</translation>
    </message>
    <message>
        <source>The archive holds more entries than a backup holds (%1): nothing restored.</source>
        <translation>Das Archiv enthält mehr Einträge, als eine Sicherung enthält (%1): nichts wiederhergestellt.</translation>
    </message>
    <message>
        <source>Entry %1 of the archive cannot be read: nothing restored.</source>
        <translation>Eintrag %1 des Archivs kann nicht gelesen werden: nichts wiederhergestellt.</translation>
    </message>
    <message>
        <source>%1 leads out of the data folder: nothing restored.</source>
        <translation>%1 führt aus dem Datenordner hinaus: nichts wiederhergestellt.</translation>
    </message>
</context>
<context>
    <name>CLiveLib</name>
    <message>
        <source>Can not start audio I/O.
Please check the sample-rate or connections.
Input: %1
Output: %2</source>
        <translation>Audio-Ein-/Ausgabe kann nicht gestartet werden.
Bitte prüfen Sie die Abtastrate oder die Anschlüsse.
Eingang: %1
Ausgang: %2</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Mikrofonfehler</translation>
    </message>
    <message>
        <source>Can not start video input, Maybe not connected ?</source>
        <translation>Der Videoeingang kann nicht gestartet werden. Vielleicht nicht angeschlossen?</translation>
    </message>
    <message>
        <source>The port %1 of %2 cannot be used: a port is a number from 1 to 65535.</source>
        <translation>Der Port %1 von %2 ist nicht verwendbar: Ein Port ist eine Zahl von 1 bis 65535.</translation>
    </message>
    <message>
        <source>No sound server was found.
Start the sound server (PulseAudio or PipeWire) and choose the audio devices again.</source>
        <translation>Kein Soundserver gefunden.
Starten Sie den Soundserver (PulseAudio oder PipeWire) und wählen Sie die Audiogeräte erneut.</translation>
    </message>
    <message>
        <source>No audio devices were found.
The sound server has no microphone and no output.</source>
        <translation>Keine Audiogeräte gefunden.
Der Soundserver hat weder Mikrofon noch Ausgang.</translation>
    </message>
    <message>
        <source>No microphone was found.
The sound server has no audio input.</source>
        <translation>Kein Mikrofon gefunden.
Der Soundserver hat keinen Audioeingang.</translation>
    </message>
    <message>
        <source>No audio output was found.
The sound server has no output device.</source>
        <translation>Kein Audioausgang gefunden.
Der Soundserver hat kein Ausgabegerät.</translation>
    </message>
    <message>
        <source>Port in use</source>
        <translation>Port belegt</translation>
    </message>
    <message>
        <source>Port %1 is in use by another program.
The studio sends its audio to port %1: on another port it does not arrive unless the studio sends there too.

Close the other program and press again, or listen on port %2.</source>
        <translation>Port %1 wird von einem anderen Programm belegt.
Das Studio sendet seinen Ton an Port %1: Auf einem anderen Port kommt er nur an, wenn das Studio auch dorthin sendet.

Schließen Sie das andere Programm und drücken Sie erneut, oder empfangen Sie auf Port %2.</translation>
    </message>
    <message>
        <source>Listen on port %1</source>
        <translation>Auf Port %1 empfangen</translation>
    </message>
</context>
<context>
    <name>CallControl</name>
    <message>
        <source>the server&apos;s certificate does not name %1</source>
        <translation>das Zertifikat des Servers lautet nicht auf %1</translation>
    </message>
    <message>
        <source>the server&apos;s certificate has expired</source>
        <translation>das Zertifikat des Servers ist abgelaufen</translation>
    </message>
    <message>
        <source>the server&apos;s certificate is not trusted</source>
        <translation>dem Zertifikat des Servers wird nicht vertraut</translation>
    </message>
    <message>
        <source>The streaming server dropped the stream.</source>
        <translation>Der Streaming-Server hat den Stream abgebrochen.</translation>
    </message>
    <message>
        <source>Mic off</source>
        <translation>Mikro aus</translation>
    </message>
    <message>
        <source>A connect is still under way.</source>
        <translation>Ein Verbindungsaufbau läuft noch.</translation>
    </message>
    <message>
        <source>You can not call yourself</source>
        <translation>Sie können sich nicht selbst anrufen</translation>
    </message>
    <message>
        <source>Not through your provider: a direct call</source>
        <translation>Nicht über Ihren Anbieter: ein direkter Anruf</translation>
    </message>
    <message>
        <source>The call to %1 was refused: nothing takes calls at that address and port.</source>
        <translation>Der Anruf bei %1 wurde abgewiesen: Unter dieser Adresse und diesem Port nimmt nichts Anrufe an.</translation>
    </message>
    <message>
        <source>The call to %1 failed: the studio&apos;s side answered with error %2.</source>
        <translation>Der Anruf bei %1 ist fehlgeschlagen: Die Seite des Studios antwortete mit Fehler %2.</translation>
    </message>
    <message>
        <source>The studio ended the call.</source>
        <translation>Das Studio hat den Anruf beendet.</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>keine Antwort</translation>
    </message>
    <message>
        <source>Registration lost (%1): trying again</source>
        <translation>Registrierung verloren (%1): neuer Versuch</translation>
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
        <source>Add phonebook from the internet</source>
        <translation>Telefonbuch aus dem Internet hinzufügen</translation>
    </message>
    <message>
        <source>url</source>
        <translation>URL</translation>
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
    <name>Edit</name>
    <message>
        <source>Fade In</source>
        <translation>Einblenden</translation>
    </message>
    <message>
        <source>Fade Out</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>to original file</source>
        <translation>auf die Originaldatei</translation>
    </message>
    <message>
        <source>Undo (%1)</source>
        <translation>Rückgängig (%1)</translation>
    </message>
    <message>
        <source>Redo (%1)</source>
        <translation>Wiederholen (%1)</translation>
    </message>
    <message>
        <source>ZUVO EDIT</source>
        <translation>ZUVO EDIT</translation>
    </message>
    <message>
        <source>The edit could not be made: a work file could not be written (is the disk full?).
The file is unchanged.</source>
        <translation>Die Bearbeitung war nicht möglich: Eine Arbeitsdatei konnte nicht geschrieben werden (ist der Datenträger voll?).
Die Datei ist unverändert.</translation>
    </message>
    <message>
        <source>This file is being recorded. It can be edited when the recording has ended.</source>
        <translation>Diese Datei wird gerade aufgenommen. Sie kann bearbeitet werden, wenn die Aufnahme beendet ist.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Create playlist</source>
        <translation>Wiedergabeliste erstellen</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>AFT</source>
        <translation>AFT</translation>
    </message>
    <message>
        <source>dira!</source>
        <translation>dira!</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Render...</source>
        <translation>Rendern...</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>löschen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>file list</source>
        <translation>Dateiliste</translation>
    </message>
    <message>
        <source>zoom less</source>
        <translation>verkleinern</translation>
    </message>
    <message>
        <source>zoom more</source>
        <translation>vergrößern</translation>
    </message>
    <message>
        <source>set start</source>
        <translation>Anfang setzen</translation>
    </message>
    <message>
        <source>kick back</source>
        <translation>kurz zurück</translation>
    </message>
    <message>
        <source>kick forward</source>
        <translation>kurz vor</translation>
    </message>
    <message>
        <source>set end</source>
        <translation>Ende setzen</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>vorheriger</translation>
    </message>
    <message>
        <source>rewind</source>
        <translation>Rücklauf</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>fast forward</source>
        <translation>Vorlauf</translation>
    </message>
    <message>
        <source>next</source>
        <translation>nächster</translation>
    </message>
    <message>
        <source>The path of this file is too long to be edited:
%1
Move it to a folder with a shorter path.</source>
        <translation>Der Pfad dieser Datei ist zu lang, um sie zu bearbeiten:
%1
Verschieben Sie sie in einen Ordner mit kürzerem Pfad.</translation>
    </message>
    <message>
        <source>Open ...</source>
        <translation>Öffnen ...</translation>
    </message>
    <message>
        <source>Add file</source>
        <translation>Datei hinzufügen</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Datei löschen</translation>
    </message>
    <message>
        <source>Render</source>
        <translation>Rendern</translation>
    </message>
    <message>
        <source>Scotty</source>
        <translation>Scotty</translation>
    </message>
    <message>
        <source>This file is being recorded. It can be renamed or deleted when the recording has ended.</source>
        <translation>Diese Datei wird gerade aufgenommen. Sie kann umbenannt oder gelöscht werden, wenn die Aufnahme beendet ist.</translation>
    </message>
    <message>
        <source>Create a new playlist starting with </source>
        <translation>Neue Wiedergabeliste beginnend mit </translation>
    </message>
    <message>
        <source>The path of %1 is too long for a playlist. No playlist was made.</source>
        <translation>Der Pfad von %1 ist zu lang für eine Wiedergabeliste. Es wurde keine Wiedergabeliste erstellt.</translation>
    </message>
    <message>
        <source>The name is too long. No playlist was made.</source>
        <translation>Der Name ist zu lang. Es wurde keine Wiedergabeliste erstellt.</translation>
    </message>
    <message>
        <source>The playlist %1 could not be written.</source>
        <translation>Die Wiedergabeliste %1 konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Rename the playlist item</source>
        <translation>Eintrag der Wiedergabeliste umbenennen</translation>
    </message>
    <message>
        <source>Rename the file</source>
        <translation>Datei umbenennen</translation>
    </message>
    <message>
        <source>The new name is too long. The file keeps its name.</source>
        <translation>Der neue Name ist zu lang. Die Datei behält ihren Namen.</translation>
    </message>
    <message>
        <source>The file could not be renamed to %1. It keeps its name.</source>
        <translation>Die Datei konnte nicht in %1 umbenannt werden. Sie behält ihren Namen.</translation>
    </message>
    <message>
        <source>These playlists could not be changed and still name %1:
%2</source>
        <translation>Diese Wiedergabelisten konnten nicht geändert werden und nennen noch %1:
%2</translation>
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
        <source>File referral</source>
        <translation>Dateiverweis</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Datei existiert bereits</translation>
    </message>
    <message>
        <source>Use </source>
        <translation>Stattdessen </translation>
    </message>
    <message>
        <source> instead ?</source>
        <translation> verwenden?</translation>
    </message>
    <message>
        <source>The file %1 could not be written (is the disk full?). Nothing was saved.</source>
        <translation>Die Datei %1 konnte nicht geschrieben werden (ist der Datenträger voll?). Es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>Save the whole playlist to a new uncompressed wave file. The new file will be loaded automatically.</source>
        <translation>Die ganze Wiedergabeliste in einer neuen, unkomprimierten WAVE-Datei speichern. Die neue Datei wird automatisch geladen.</translation>
    </message>
    <message>
        <source>Save the selected area to a new uncompressed wave file. The new file will be loaded automatically.</source>
        <translation>Den markierten Bereich in einer neuen, unkomprimierten WAVE-Datei speichern. Die neue Datei wird automatisch geladen.</translation>
    </message>
</context>
<context>
    <name>FTransfer</name>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>! Read Error</source>
        <translation>! Lesefehler</translation>
    </message>
    <message>
        <source>Sending: %1</source>
        <translation>Wird gesendet: %1</translation>
    </message>
    <message>
        <source>Sending: MetaData</source>
        <translation>Wird gesendet: Metadaten</translation>
    </message>
    <message>
        <source>Ready, Files Send Successfully</source>
        <translation>Fertig, Dateien erfolgreich gesendet</translation>
    </message>
    <message>
        <source>Creating File: </source>
        <translation>Datei wird angelegt: </translation>
    </message>
</context>
<context>
    <name>FtpPut</name>
    <message>
        <source>The server stopped answering.</source>
        <translation>Der Server antwortet nicht mehr.</translation>
    </message>
    <message>
        <source>Protocol &quot;%1&quot; is unknown</source>
        <translation>Protokoll „%1“ ist unbekannt</translation>
    </message>
    <message>
        <source>The server&apos;s address is empty</source>
        <translation>Die Serveradresse ist leer</translation>
    </message>
    <message>
        <source>The file to transfer cannot be read</source>
        <translation>Die zu übertragende Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>A line break in the name, user or password</source>
        <translation>Ein Zeilenumbruch im Namen, Benutzer oder Passwort</translation>
    </message>
    <message>
        <source>The server closed the connection.</source>
        <translation>Der Server hat die Verbindung geschlossen.</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>The server&apos;s answer is not FTP.</source>
        <translation>Die Antwort des Servers ist kein FTP.</translation>
    </message>
    <message>
        <source>The server closed the data connection.</source>
        <translation>Der Server hat die Datenverbindung geschlossen.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>HostLink</name>
    <message>
        <source>A connect is still under way.</source>
        <translation>Ein Verbindungsaufbau läuft noch.</translation>
    </message>
    <message>
        <source>Can not find server: </source>
        <translation>Server nicht gefunden: </translation>
    </message>
    <message>
        <source>
Typing error maybe ?</source>
        <translation>
Vielleicht ein Tippfehler?</translation>
    </message>
    <message>
        <source>No relay account.
Please fill in the relay user in the settings.</source>
        <translation>Kein Relay-Konto.
Bitte tragen Sie den Relay-Benutzer in den Einstellungen ein.</translation>
    </message>
    <message>
        <source>Can not open port </source>
        <translation>Port </translation>
    </message>
    <message>
        <source> for listening</source>
        <translation> kann nicht zum Empfang geöffnet werden</translation>
    </message>
    <message>
        <source>Can not join multicast group </source>
        <translation>Beitritt zur Multicast-Gruppe nicht möglich </translation>
    </message>
    <message>
        <source>Can not open port %1</source>
        <translation>Port %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Can not find any free server
Please try again later?</source>
        <translation>Kein freier Server gefunden
Später noch einmal versuchen?</translation>
    </message>
    <message>
        <source>The RTP port %1 of the settings cannot be used: a port is a number from 1 to 65535.</source>
        <translation>Der RTP-Port %1 der Einstellungen ist nicht verwendbar: Ein Port ist eine Zahl von 1 bis 65535.</translation>
    </message>
    <message>
        <source>Unsupported settings.</source>
        <translation>Nicht unterstützte Einstellungen.</translation>
    </message>
    <message>
        <source>Error in metadata.</source>
        <translation>Fehler in den Metadaten.</translation>
    </message>
    <message>
        <source>Not enough memory.</source>
        <translation>Nicht genügend Speicher.</translation>
    </message>
    <message>
        <source>Can not logon to: </source>
        <translation>Anmeldung nicht möglich bei: </translation>
    </message>
    <message>
        <source>
Error nr:</source>
        <translation>
Fehlernr.:</translation>
    </message>
    <message>
        <source>Wrong parameter in server settings.</source>
        <translation>Falscher Parameter in den Servereinstellungen.</translation>
    </message>
    <message>
        <source>Connect error: </source>
        <translation>Verbindungsfehler: </translation>
    </message>
    <message>
        <source>Codec busy.</source>
        <translation>Codec besetzt.</translation>
    </message>
    <message>
        <source>Codec refused.</source>
        <translation>Codec hat abgelehnt.</translation>
    </message>
    <message>
        <source>No response from server: </source>
        <translation>Keine Antwort vom Server: </translation>
    </message>
    <message>
        <source>
May be shut down ?</source>
        <translation>
Vielleicht abgeschaltet?</translation>
    </message>
    <message>
        <source>Can not Register to SIP server.
Username or password wrong ?</source>
        <translation>Registrierung beim SIP-Server nicht möglich.
Benutzername oder Passwort falsch?</translation>
    </message>
    <message>
        <source>No answer.</source>
        <translation>Keine Antwort.</translation>
    </message>
    <message>
        <source>No server address filled in.
Please fill in the URL or ip-address in the station&apos;s destination field.</source>
        <translation>Keine Serveradresse eingetragen.
Bitte tragen Sie im Feld Ziel der Station die URL oder IP-Adresse ein.</translation>
    </message>
    <message>
        <source>Port %1 is in use by another program.</source>
        <translation>Port %1 wird von einem anderen Programm belegt.</translation>
    </message>
</context>
<context>
    <name>LiveBase</name>
    <message>
        <source>Can not load playlist</source>
        <translation>Wiedergabeliste kann nicht geladen werden</translation>
    </message>
    <message>
        <source>Maybe a referred file doesn&apos;t exist?</source>
        <translation>Vielleicht fehlt eine darin genannte Datei?</translation>
    </message>
    <message>
        <source>Can not load file</source>
        <translation>Datei kann nicht geladen werden</translation>
    </message>
    <message>
        <source>Only 16, 24 or 32-bit files allowed.</source>
        <translation>Nur Dateien mit 16, 24 oder 32 Bit erlaubt.</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Abspielen von... hier drücken</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Error
A file for recording can not be created at this location:
</source>
        <translation>Fehler
An diesem Ort kann keine Aufnahmedatei angelegt werden:
</translation>
    </message>
    <message>
        <source>
Please create new recordings in your Music folder.</source>
        <translation>
Bitte legen Sie neue Aufnahmen in Ihrem Musik-Ordner an.</translation>
    </message>
    <message>
        <source>Audio Disconnected</source>
        <translation>Audio getrennt</translation>
    </message>
    <message>
        <source>The used audio input device is disconnected</source>
        <translation>Das verwendete Audio-Eingangsgerät ist getrennt</translation>
    </message>
    <message>
        <source>The used audio output device is disconnected</source>
        <translation>Das verwendete Audio-Ausgangsgerät ist getrennt</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Tastenschutz</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Damit wird der Live-Stream beendet.

Trennen?</translation>
    </message>
    <message>
        <source>Camera error</source>
        <translation>Kamerafehler</translation>
    </message>
</context>
<context>
    <name>LiveWindow</name>
    <message>
        <source>Zuvo Live</source>
        <translation>Zuvo Live</translation>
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
        <translation>PushButton</translation>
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
        <translation>50:00</translation>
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
        <translation>-20dB</translation>
    </message>
    <message>
        <source>Talk Back</source>
        <translation>Gegensprechen</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>Headphone level
%1 dB</source>
        <translation>Kopfhörerpegel
%1 dB</translation>
    </message>
    <message>
        <source>Mic Mute On/Off</source>
        <translation>Mikro stumm ein/aus</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.bwf *.lpl);;Audio files (*.wav *.bwf);;Playlist (*.lpl)</source>
        <translation>Alle unterstützten Dateien (*.wav *.bwf *.lpl);;Audiodateien (*.wav *.bwf);;Wiedergabeliste (*.lpl)</translation>
    </message>
    <message>
        <source>Choose a name for your new recordings.</source>
        <translation>Wählen Sie einen Namen für Ihre neuen Aufnahmen.</translation>
    </message>
    <message>
        <source>Pincode incorrect</source>
        <translation>PIN falsch</translation>
    </message>
    <message>
        <source>Transmit warning</source>
        <translation>Sendewarnung</translation>
    </message>
    <message>
        <source>There is no codec destination set.
Waiting for a call...</source>
        <translation>Es ist kein Codec-Ziel eingestellt.
Warten auf einen Anruf...</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Mikrofonfehler</translation>
    </message>
    <message>
        <source>Recording error</source>
        <translation>Aufnahmefehler</translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Falscher Benutzername oder falsches Passwort.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Keine Antwort</translation>
    </message>
    <message>
        <source>Can not connect to:
</source>
        <translation>Keine Verbindung möglich zu:
</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Der Teilnehmer ist aber nicht online.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Der Teilnehmer hat den Anruf aber abgebrochen.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Der Teilnehmer ist aber besetzt.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Der Teilnehmer hat das angefragte Format aber abgelehnt.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Den Teilnehmer scheint es aber nicht zu geben.</translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Anruf vom SIP-Server abgelehnt.
Sind Sie vielleicht nicht registriert?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Fehlerhafte Antwort empfangen.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>SIP-Server nicht erreichbar.</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Zeitüberschreitung.
Kein Eingangsstream mehr.</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>SIP-Server unbekannt,</translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Anrufversuch bei </translation>
    </message>
    <message>
        <source>Mic level
-oo dB</source>
        <translation>Mikrofonpegel
-oo dB</translation>
    </message>
    <message>
        <source>Mic level
%1 dB</source>
        <translation>Mikrofonpegel
%1 dB</translation>
    </message>
    <message>
        <source>Format changed to %1</source>
        <translation>Format gewechselt zu %1</translation>
    </message>
    <message>
        <source>Gap on air: %1 s of the microphone left out</source>
        <translation>Sendelücke: %1 s des Mikrofons ausgelassen</translation>
    </message>
    <message>
        <source>Call on hold</source>
        <translation>Anruf gehalten</translation>
    </message>
    <message>
        <source>Edit station</source>
        <translation>Station bearbeiten</translation>
    </message>
    <message>
        <source>Nothing received from the studio</source>
        <translation>Nichts vom Studio empfangen</translation>
    </message>
    <message>
        <source>Answering %1...</source>
        <translation>%1 wird angenommen...</translation>
    </message>
    <message>
        <source>Calling %1...</source>
        <translation>%1 wird angerufen...</translation>
    </message>
    <message>
        <source>Another source is sending to this call</source>
        <translation>Eine andere Quelle sendet in diesen Anruf</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>ZUVO LIVE SE</source>
        <translation>ZUVO LIVE SE</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>U</source>
        <translation>U</translation>
    </message>
    <message>
        <source>F</source>
        <translation>F</translation>
    </message>
    <message>
        <source>File Transfer</source>
        <translation>Dateiübertragung</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Story transfer</source>
        <translation>Beitragsübertragung</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Select video</source>
        <translation>Video wählen</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>Übersetzungsressource nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Telefonbuch aus einer Datei hinzufügen</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Telefonbuch laden</translation>
    </message>
    <message>
        <source>Added to station list:
</source>
        <translation>Zur Stationsliste hinzugefügt:
</translation>
    </message>
    <message>
        <source>Backup data done</source>
        <translation>Datensicherung abgeschlossen</translation>
    </message>
    <message>
        <source>Backup data error</source>
        <translation>Fehler bei der Datensicherung</translation>
    </message>
    <message>
        <source>All Data Saved to:
%1</source>
        <translation>Alle Daten gesichert in:
%1</translation>
    </message>
    <message>
        <source>Restore data</source>
        <translation>Daten wiederherstellen</translation>
    </message>
    <message>
        <source>Are you sure to restore all data from:
%1</source>
        <translation>Alle Daten wirklich wiederherstellen aus:
%1</translation>
    </message>
    <message>
        <source>Restore data error</source>
        <translation>Fehler bei der Wiederherstellung</translation>
    </message>
    <message>
        <source>Restore data done</source>
        <translation>Wiederherstellung abgeschlossen</translation>
    </message>
    <message>
        <source>All Data Restored

Application needs to restart</source>
        <translation>Alle Daten wiederhergestellt

Das Programm muss neu gestartet werden</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Add Phone&amp;book</source>
        <translation>&amp;Telefonbuch hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Extras</translation>
    </message>
    <message>
        <source>&amp;Presence</source>
        <translation>&amp;Präsenz</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Open file for playing...</source>
        <translation>&amp;Datei zum Abspielen öffnen...</translation>
    </message>
    <message>
        <source>Choose file to &amp;record to...</source>
        <translation>&amp;Aufnahmedatei wählen...</translation>
    </message>
    <message>
        <source>From a &amp;file</source>
        <translation>&amp;Aus einer Datei</translation>
    </message>
    <message>
        <source>From the &amp;internet</source>
        <translation>Aus &amp;dem Internet</translation>
    </message>
    <message>
        <source>&amp;Add Station...</source>
        <translation>&amp;Station hinzufügen...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Audio &amp;Editor</source>
        <translation>&amp;Audio-Editor</translation>
    </message>
    <message>
        <source>A&amp;FT</source>
        <translation>A&amp;FT</translation>
    </message>
    <message>
        <source>FT&amp;P</source>
        <translation>FT&amp;P</translation>
    </message>
    <message>
        <source>F&amp;T</source>
        <translation>F&amp;T</translation>
    </message>
    <message>
        <source>S&amp;cotty</source>
        <translation>S&amp;cotty</translation>
    </message>
    <message>
        <source>STO&amp;RY</source>
        <translation>STO&amp;RY</translation>
    </message>
    <message>
        <source>Select a &amp;station...</source>
        <translation>&amp;Station wählen...</translation>
    </message>
    <message>
        <source>Select &amp;audio I/O...</source>
        <translation>Audio-&amp;Ein-/Ausgabe wählen...</translation>
    </message>
    <message>
        <source>Select &amp;video ...</source>
        <translation>&amp;Video wählen ...</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>E&amp;instellungen...</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>&amp;available</source>
        <translation>&amp;verfügbar</translation>
    </message>
    <message>
        <source>&amp;busy</source>
        <translation>&amp;beschäftigt</translation>
    </message>
    <message>
        <source>a&amp;way</source>
        <translation>&amp;abwesend</translation>
    </message>
    <message>
        <source>on the &amp;phone</source>
        <translation>am &amp;Telefon</translation>
    </message>
    <message>
        <source>&amp;offline</source>
        <translation>&amp;offline</translation>
    </message>
    <message>
        <source>&amp;User guide</source>
        <translation>&amp;Benutzerhandbuch</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Phone book loaded successfully</source>
        <translation>Telefonbuch erfolgreich geladen</translation>
    </message>
    <message>
        <source>User guide</source>
        <translation>Benutzerhandbuch</translation>
    </message>
    <message>
        <source>The user guide (%1) is not installed beside the program.</source>
        <translation>Das Benutzerhandbuch (%1) ist nicht neben dem Programm installiert.</translation>
    </message>
    <message>
        <source>The desktop has no program to open the user guide %1.</source>
        <translation>Der Desktop hat kein Programm, um das Benutzerhandbuch %1 zu öffnen.</translation>
    </message>
    <message>
        <source>Settings not read</source>
        <translation>Einstellungen nicht gelesen</translation>
    </message>
    <message>
        <source>The settings file
%1
can not be read: it may belong to another user, after a start with sudo.

This run starts with the settings of a first start and keeps none of its changes; the file is left as it is. Give the file back to your user to use it again.</source>
        <translation>Die Einstellungsdatei
%1
kann nicht gelesen werden: Sie gehört vielleicht nach einem Start mit sudo einem anderen Benutzer.

Dieser Lauf beginnt mit den Einstellungen eines ersten Starts und behält keine seiner Änderungen; die Datei bleibt, wie sie ist. Geben Sie die Datei Ihrem Benutzer zurück, um sie wieder zu verwenden.</translation>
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
        <translation>CUE</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Options</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Voreinstellungen</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>&lt;b&gt;Phonebook:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Telefonbuch:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>user</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Beim Start neu laden</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Jetzt laden</translation>
    </message>
    <message>
        <source>Default recording location:</source>
        <translation>Standard-Aufnahmeort:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Wählen...</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Blendentyp im Editor:</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>dB Log</source>
        <translation>dB Log</translation>
    </message>
    <message>
        <source>Logging level :</source>
        <translation>Protokollierungsstufe:</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>NORMAL</source>
        <translation>NORMAL</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>DETAILLIERT</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Protokolldatei behalten:</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>je Sitzung</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>je Tag</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>je 2 Tage</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>je Woche</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>je Monat</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>je Jahr</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identität</translation>
    </message>
    <message>
        <source>server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>Anzeigename</translation>
    </message>
    <message>
        <source>SIP over TLS: accept any registrar certificate (the certificate is not checked)</source>
        <translation>SIP über TLS: jedes Registrar-Zertifikat annehmen (keine Prüfung)</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Zusätzliche Identitäten für eingehende Anrufe verwenden</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Benutzer&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Passwort&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>RTP-Port</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>IPv6 verwenden, wenn verfügbar</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Automatisch annehmen</translation>
    </message>
    <message>
        <source>Framing time out</source>
        <translation>Framing-Timeout</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Präsenz</translation>
    </message>
    <message>
        <source>Which stations</source>
        <translation>Welche Stationen</translation>
    </message>
    <message>
        <source>ZUVO</source>
        <translation>ZUVO</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Neuer Server</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Server entfernen</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>Verzeichnis</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>Reporter</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>Organisation</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>Ländercode</translation>
    </message>
    <message>
        <source>author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>id</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>FT</source>
        <translation>FT</translation>
    </message>
    <message>
        <source>Given name</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Surname&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Nachname&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telephone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telefon&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Beitrag</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Cloud-Ziel</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>FTP-Ziel</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Benutzerdaten:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Automatisch nach Updates suchen</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Beim Start automatisch verbinden</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Anrufe automatisch weiterleiten</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>Nummer ein</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>Nummer aus</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Aufnahmen automatisch zum Abspielen laden</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Bei automatischer Annahme geladene Datei im Rückkanal abspielen</translation>
    </message>
    <message>
        <source>Recording Stream:</source>
        <translation>Aufnahme-Stream:</translation>
    </message>
    <message>
        <source>Record return stream</source>
        <translation>Rückkanal aufnehmen</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Mikrofonregler als Pegelsteller</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Mikro stumm statt Vorhören</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Tastenschutz</translation>
    </message>
    <message>
        <source>Display network jitter meters</source>
        <translation>Netzwerk-Jitter anzeigen</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Große Uhranzeige</translation>
    </message>
    <message>
        <source>Status Light</source>
        <translation>Statusleuchte</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Netzwerkschnittstelle</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Fernkonfiguration neu laden</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Zuletzt geladen:</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>Instanzname</translation>
    </message>
    <message>
        <source>port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Instanzname als Gruppen-Tag zeigen</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Instanzname als Fenstertitel zeigen</translation>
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
        <source>Last 5 Connected</source>
        <translation>Die letzten 5 verbundenen</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Systemsprache (%1)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Microphone as wav</source>
        <translation>Mikrofon als wav</translation>
    </message>
    <message>
        <source>Mix as wav</source>
        <translation>Mischung als wav</translation>
    </message>
    <message>
        <source>Return stream as wav</source>
        <translation>Rückkanal als wav</translation>
    </message>
    <message>
        <source>Microphone and Return stream as separate channels</source>
        <translation>Mikrofon und Rückkanal als getrennte Kanäle</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Zuletzt geladen: </translation>
    </message>
    <message>
        <source>SIP user</source>
        <translation>SIP-Benutzer</translation>
    </message>
    <message>
        <source>SIP password</source>
        <translation>SIP-Passwort</translation>
    </message>
    <message>
        <source>ZUVO user</source>
        <translation>ZUVO-Benutzer</translation>
    </message>
    <message>
        <source>ZUVO password</source>
        <translation>ZUVO-Passwort</translation>
    </message>
    <message>
        <source>Phonebook user</source>
        <translation>Telefonbuch-Benutzer</translation>
    </message>
    <message>
        <source>Phonebook password</source>
        <translation>Telefonbuch-Passwort</translation>
    </message>
    <message>
        <source>FTP user</source>
        <translation>FTP-Benutzer</translation>
    </message>
    <message>
        <source>FTP password</source>
        <translation>FTP-Passwort</translation>
    </message>
    <message>
        <source>Extra identity user</source>
        <translation>Benutzer der Zusatzidentität</translation>
    </message>
    <message>
        <source>Extra identity password</source>
        <translation>Passwort der Zusatzidentität</translation>
    </message>
    <message>
        <source>The %1 holds a character that cannot be stored.

User names and passwords may only hold Western European (Latin-1) letters, digits and signs.</source>
        <translation>Das Feld „%1“ enthält ein Zeichen, das nicht gespeichert werden kann.

Benutzernamen und Passwörter dürfen nur westeuropäische (Latin-1) Buchstaben, Ziffern und Zeichen enthalten.</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Zieldatei für die Sicherung wählen</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>ZIP-Archiv (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Archivdatei zum Wiederherstellen wählen</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Aufnahmeort wählen</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Cloud-Verzeichnis wählen</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen...</translation>
    </message>
    <message>
        <source>No configuration available</source>
        <translation>Keine Konfiguration verfügbar</translation>
    </message>
    <message>
        <source>Settings not saved</source>
        <translation>Einstellungen nicht gespeichert</translation>
    </message>
    <message>
        <source>The settings were not saved to %1: %2.
They apply until the program ends.</source>
        <translation>Die Einstellungen wurden nicht in %1 gespeichert: %2.
Sie gelten bis zum Programmende.</translation>
    </message>
    <message>
        <source>RTP port</source>
        <translation>RTP-Port</translation>
    </message>
    <message>
        <source>Ember+ port</source>
        <translation>Ember+-Port</translation>
    </message>
    <message>
        <source>The %1 &quot;%2&quot; cannot be used: a port is a number from 1 to 65535.</source>
        <translation>Der Wert „%2“ für %1 ist nicht verwendbar: Ein Port ist eine Zahl von 1 bis 65535.</translation>
    </message>
    <message>
        <source>Indefinitely</source>
        <translation>Unbegrenzt</translation>
    </message>
    <message>
        <source>Microphone Fader lock</source>
        <translation>Mikrofonregler sperren</translation>
    </message>
    <message>
        <source>Refuse SIP calls that do not come through your provider</source>
        <translation>SIP-Anrufe abweisen, die nicht über Ihren Anbieter kommen</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>Mixed mono/stereo</source>
        <translation>Mono/Stereo gemischt</translation>
    </message>
    <message>
        <source>Playlist contains mono and stereo files. Do you want to render to a mono or stereo file ?</source>
        <translation>Die Wiedergabeliste enthält Mono- und Stereodateien. Möchten Sie in eine Mono- oder eine Stereodatei rendern?</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
</context>
<context>
    <name>ProvisioningRequester</name>
    <message>
        <source>Downloaded configuration successfully</source>
        <translation>Konfiguration erfolgreich heruntergeladen</translation>
    </message>
    <message>
        <source>No configuration available</source>
        <translation>Keine Konfiguration verfügbar</translation>
    </message>
</context>
<context>
    <name>QTCamera</name>
    <message>
        <source>Camera not set</source>
        <translation>Keine Kamera eingestellt</translation>
    </message>
</context>
<context>
    <name>Restart</name>
    <message>
        <source>ZUVO LIVE SE was started again, but its previous copy has not ended. Close it or end its process, then start ZUVO LIVE SE again.</source>
        <translation>ZUVO LIVE SE wurde erneut gestartet, aber die vorherige Kopie ist noch nicht beendet. Schließen Sie sie oder beenden Sie ihren Prozess, und starten Sie ZUVO LIVE SE dann erneut.</translation>
    </message>
</context>
<context>
    <name>ShowViewFinder</name>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
</context>
<context>
    <name>Upload</name>
    <message>
        <source>file name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>BWF file</source>
        <translation>BWF-Datei</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>Reporter</translation>
    </message>
    <message>
        <source>country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>Organisation</translation>
    </message>
    <message>
        <source>department</source>
        <translation>Redaktion</translation>
    </message>
    <message>
        <source>description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Verbindung wird hergestellt</translation>
    </message>
    <message>
        <source>Uploading: </source>
        <translation>Upload: </translation>
    </message>
    <message>
        <source>Creating the file: </source>
        <translation>Datei wird angelegt: </translation>
    </message>
    <message>
        <source>Can not create the file to transfer</source>
        <translation>Die zu übertragende Datei kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>FTP error: </source>
        <translation>FTP-Fehler: </translation>
    </message>
    <message>
        <source>Upload ready: </source>
        <translation>Upload fertig: </translation>
    </message>
    <message>
        <source>Error creating Video Audio part</source>
        <translation>Fehler beim Erstellen der Audiospur des Videos</translation>
    </message>
    <message>
        <source>FTP error: Cannot create/open the video file</source>
        <translation>FTP-Fehler: Die Videodatei kann nicht angelegt/geöffnet werden</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Gestoppt</translation>
    </message>
</context>
<context>
    <name>ViewFinder</name>
    <message>
        <source>Camera error</source>
        <translation>Kamerafehler</translation>
    </message>
</context>
<context>
    <name>WriteFailure</name>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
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
        <translation>ZUVO LIVE Streaming Essentials V %1</translation>
    </message>
    <message>
        <source>© 2026 Morvansquellith</source>
        <translation>© 2026 Morvansquellith</translation>
    </message>
</context>
<context>
    <name>addstation</name>
    <message>
        <source>Add a station</source>
        <translation>Station hinzufügen</translation>
    </message>
    <message>
        <source>Edit station</source>
        <translation>Station bearbeiten</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>destination</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;destination&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Where the station is reached: a host name or address, optionally followed by &quot;:&quot; and a port; for SIP a user, &quot;@&quot; and a host.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;Ziel&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Wo die Station erreicht wird: ein Hostname oder eine Adresse, optional gefolgt von &quot;:&quot; und einem Port; bei SIP ein Benutzer, &quot;@&quot; und ein Host.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>sample rate</source>
        <translation>Abtastrate</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;bitrate&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The bitrate of the outgoing stream, in bit/s. What the studio receives is set by the studio.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;Bitrate&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Die Bitrate des ausgehenden Streams in bit/s. Was das Studio empfängt, legt das Studio fest.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>frames</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;frames&lt;/b&gt;&lt;/p&gt;&lt;p&gt;How many coded frames go into one packet. Each choice shows the resulting gross bitrate Rb (with the packet headers, in bit/s) and the packets per second p/s: more frames per packet mean fewer packets and less overhead, but a longer delay.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;Frames&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Wie viele codierte Frames in ein Paket gehen. Jede Auswahl zeigt die resultierende Bruttobitrate Rb (mit den Paket-Headern, in bit/s) und die Pakete pro Sekunde p/s: Mehr Frames pro Paket bedeuten weniger Pakete und weniger Overhead, aber eine längere Verzögerung.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter
buffer(ms)</source>
        <translation>Jitter-Puffer
(ms)</translation>
    </message>
    <message>
        <source>jitter buffer</source>
        <translation>Jitter-Puffer</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;jitter buffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The delay, in ms, by which the return stream is held back so that late packets still arrive in time (0 to 9999).&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;Jitter-Puffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Die Verzögerung in ms, um die der Rückkanal zurückgehalten wird, damit verspätete Pakete noch rechtzeitig ankommen (0 bis 9999).&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>dynamic jitter
buffer(ms)</source>
        <translation>Dynamischer
Jitter-Puffer (ms)</translation>
    </message>
    <message>
        <source>dynamic jitter</source>
        <translation>Dynamischer Jitter</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;dynamic jitter buffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;How far, in ms, the return stream&apos;s delay may grow beyond the jitter buffer when the network gets worse (0 to 9999; 0 keeps it fixed).&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;Dynamischer Jitter-Puffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Um wie viele ms die Verzögerung des Rückkanals über den Jitter-Puffer hinaus wachsen darf, wenn das Netz schlechter wird (0 bis 9999; 0 hält sie fest).&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>answer format</source>
        <translation>Antwortformat</translation>
    </message>
    <message>
        <source>user</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>stun</source>
        <translation>stun</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;stun&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A STUN server (host, optionally &quot;:&quot; and a port) through which the public address of this codec is found behind a router; empty for none.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;stun&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Ein STUN-Server (Host, optional &quot;:&quot; und ein Port), über den die öffentliche Adresse dieses Codecs hinter einem Router ermittelt wird; leer für keinen.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>mount</source>
        <translation>Mountpoint</translation>
    </message>
    <message>
        <source>description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Auto Record on</source>
        <translation>Automatische Aufnahme ein</translation>
    </message>
    <message>
        <source>Stream Cloning</source>
        <translation>Stream-Klonen</translation>
    </message>
    <message>
        <source>Clear Mode</source>
        <translation>Clear Mode</translation>
    </message>
    <message>
        <source>VIDEO</source>
        <translation>VIDEO</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>full frame
interval</source>
        <translation>Vollbild-
Intervall</translation>
    </message>
    <message>
        <source>framerate</source>
        <translation>Bildrate</translation>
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
        <source>Force format</source>
        <translation>Format erzwingen</translation>
    </message>
    <message>
        <source>Follow caller</source>
        <translation>Anrufer folgen</translation>
    </message>
    <message>
        <source>Default (%1x%2)</source>
        <translation>Standard (%1x%2)</translation>
    </message>
    <message>
        <source> 320 x 240   4:3</source>
        <translation> 320 x 240   4:3</translation>
    </message>
    <message>
        <source> 640 x 480   4:3</source>
        <translation> 640 x 480   4:3</translation>
    </message>
    <message>
        <source> 720 x 480   3:2</source>
        <translation> 720 x 480   3:2</translation>
    </message>
    <message>
        <source> 800 x 600   4:3</source>
        <translation> 800 x 600   4:3</translation>
    </message>
    <message>
        <source> 960 x 720   4:3</source>
        <translation> 960 x 720   4:3</translation>
    </message>
    <message>
        <source>1024 x 576  16:9</source>
        <translation>1024 x 576  16:9</translation>
    </message>
    <message>
        <source>1280 x 720  16:9</source>
        <translation>1280 x 720  16:9</translation>
    </message>
    <message>
        <source>1920 x 1080 16:9</source>
        <translation>1920 x 1080 16:9</translation>
    </message>
    <message>
        <source> 256 Kb</source>
        <translation> 256 Kb</translation>
    </message>
    <message>
        <source> 512 Kb</source>
        <translation> 512 Kb</translation>
    </message>
    <message>
        <source>1000 Kb</source>
        <translation>1000 Kb</translation>
    </message>
    <message>
        <source>2000 Kb</source>
        <translation>2000 Kb</translation>
    </message>
    <message>
        <source>4000 Kb</source>
        <translation>4000 Kb</translation>
    </message>
    <message>
        <source> 100 ms</source>
        <translation> 100 ms</translation>
    </message>
    <message>
        <source> 200 ms</source>
        <translation> 200 ms</translation>
    </message>
    <message>
        <source> 300 ms</source>
        <translation> 300 ms</translation>
    </message>
    <message>
        <source> 400 ms</source>
        <translation> 400 ms</translation>
    </message>
    <message>
        <source> 500 ms</source>
        <translation> 500 ms</translation>
    </message>
    <message>
        <source> 600 ms</source>
        <translation> 600 ms</translation>
    </message>
    <message>
        <source> 700 ms</source>
        <translation> 700 ms</translation>
    </message>
    <message>
        <source> 800 ms</source>
        <translation> 800 ms</translation>
    </message>
    <message>
        <source> 900 ms</source>
        <translation> 900 ms</translation>
    </message>
    <message>
        <source>1000 ms</source>
        <translation>1000 ms</translation>
    </message>
    <message>
        <source>Default (%1)</source>
        <translation>Standard (%1)</translation>
    </message>
    <message>
        <source>15 fps</source>
        <translation>15 fps</translation>
    </message>
    <message>
        <source>20 fps</source>
        <translation>20 fps</translation>
    </message>
    <message>
        <source>24 fps</source>
        <translation>24 fps</translation>
    </message>
    <message>
        <source>30 fps</source>
        <translation>30 fps</translation>
    </message>
    <message>
        <source>The %1 may not hold line ends or the double quote (&quot;).</source>
        <translation>Das Feld „%1“ darf keine Zeilenumbrüche und kein doppeltes Anführungszeichen (&quot;) enthalten.</translation>
    </message>
    <message>
        <source>The %1 may only hold Latin-1 characters: other characters cannot be sent at log-on.</source>
        <translation>Das Feld „%1“ darf nur Latin-1-Zeichen enthalten: Andere Zeichen können bei der Anmeldung nicht gesendet werden.</translation>
    </message>
    <message>
        <source>Station not stored</source>
        <translation>Station nicht gespeichert</translation>
    </message>
    <message>
        <source>Apostrophe in a text</source>
        <translation>Apostroph in einem Text</translation>
    </message>
    <message>
        <source>Phonebook files lose apostrophes: the %1 will read back without them.
Store the station anyway?</source>
        <translation>Telefonbuchdateien verlieren Apostrophe; beim Zurücklesen fehlen sie in: %1.
Station trotzdem speichern?</translation>
    </message>
    <message>
        <source>The port %1 of the %2 cannot be used: a port is a number from 1 to 65535.</source>
        <translation>Der Port %1 im Feld „%2“ ist nicht verwendbar: Ein Port ist eine Zahl von 1 bis 65535.</translation>
    </message>
    <message>
        <source>Talk Back mode (Push to Talk)</source>
        <translation>Gegensprechmodus (Sprechtaste)</translation>
    </message>
</context>
<context>
    <name>asktocall</name>
    <message>
        <source>Call</source>
        <translation>Anrufen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Station added</source>
        <translation>Station hinzugefügt</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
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
    <message>
        <source>Incoming call</source>
        <translation>Eingehender Anruf</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Audio-Ein-/Ausgang wählen</translation>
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
    <message>
        <source>ASIO</source>
        <translation>ASIO</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>Wasapi-Latenz</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Input FS = 44100 Hz </source>
        <translation>Eingang FS = 44100 Hz </translation>
    </message>
    <message>
        <source>Output FS = 44100 Hz </source>
        <translation>Ausgang FS = 44100 Hz </translation>
    </message>
    <message>
        <source>audio input list</source>
        <translation>Liste der Audioeingänge</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingang</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>audio input list for Left channel</source>
        <translation>Liste der Audioeingänge für den linken Kanal</translation>
    </message>
    <message>
        <source>Input for Right</source>
        <translation>Eingang rechts</translation>
    </message>
    <message>
        <source>Stereo Mode</source>
        <translation>Stereo-Modus</translation>
    </message>
    <message>
        <source>Dual Mode</source>
        <translation>Dual-Modus</translation>
    </message>
    <message>
        <source>Mono Mode</source>
        <translation>Mono-Modus</translation>
    </message>
    <message>
        <source>audio output list</source>
        <translation>Liste der Audioausgänge</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Output for Right</source>
        <translation>Ausgang rechts</translation>
    </message>
    <message>
        <source>Input channel for mono stream:</source>
        <translation>Eingangskanal für Mono-Stream:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Links+Rechts</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Ausgangskanal:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Beide</translation>
    </message>
    <message>
        <source>eKo settings</source>
        <translation>eKo-Einstellungen</translation>
    </message>
    <message>
        <source>eKo Control</source>
        <translation>eKo-Steuerung</translation>
    </message>
    <message>
        <source>TAVI settings</source>
        <translation>TAVI-Einstellungen</translation>
    </message>
    <message>
        <source>TAVI-D Control</source>
        <translation>TAVI-D-Steuerung</translation>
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
        <source>Interface</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>Standard Windows</source>
        <translation>Windows-Standard</translation>
    </message>
    <message>
        <source>Wasapi Shared Mode</source>
        <translation>Wasapi geteilter Modus</translation>
    </message>
    <message>
        <source>Wasapi Exclusive Mode</source>
        <translation>Wasapi exklusiver Modus</translation>
    </message>
    <message>
        <source>Input for Left</source>
        <translation>Eingang links</translation>
    </message>
    <message>
        <source>Output for Left</source>
        <translation>Ausgang links</translation>
    </message>
    <message>
        <source>! Input FS = %1 Hz</source>
        <translation>! Eingang FS = %1 Hz</translation>
    </message>
    <message>
        <source>! Output FS = %1 Hz</source>
        <translation>! Ausgang FS = %1 Hz</translation>
    </message>
    <message>
        <source>Samplerates not Equal</source>
        <translation>Abtastraten ungleich</translation>
    </message>
    <message>
        <source>For Wasapi Shared, samplerates of input and output have to be the same !</source>
        <translation>Bei Wasapi geteilt müssen Ein- und Ausgang dieselbe Abtastrate haben!</translation>
    </message>
    <message>
        <source>device</source>
        <translation>Ein-/Ausgang</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>audio output list for Right Channel</source>
        <translation>Liste der Audioausgänge für den rechten Kanal</translation>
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
        <source>Delete Station</source>
        <translation>Station löschen</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>„%1“ wird entfernt,
sind Sie sicher?</translation>
    </message>
    <message>
        <source>Download error</source>
        <translation>Download-Fehler</translation>
    </message>
    <message>
        <source>Filename error</source>
        <translation>Dateinamenfehler</translation>
    </message>
    <message>
        <source>Can not overwrite local phonebook.
Please rename it on your webserver.</source>
        <translation>Das lokale Telefonbuch kann nicht überschrieben werden.
Bitte benennen Sie es auf Ihrem Webserver um.</translation>
    </message>
    <message>
        <source>The answer is larger than a phonebook can be (16 MiB): not loaded.</source>
        <translation>Die Antwort ist größer, als ein Telefonbuch sein kann (16 MiB): nicht geladen.</translation>
    </message>
    <message>
        <source>The phonebook server did not answer within %1 seconds.</source>
        <translation>Der Telefonbuch-Server hat nicht innerhalb von %1 Sekunden geantwortet.</translation>
    </message>
    <message>
        <source>Phonebook URL</source>
        <translation>Telefonbuch-URL</translation>
    </message>
    <message>
        <source>A phonebook download is still running: try again when it has ended.</source>
        <translation>Ein Telefonbuch-Download läuft noch: Versuchen Sie es erneut, wenn er beendet ist.</translation>
    </message>
    <message>
        <source>Incorrect Phonebook URL</source>
        <translation>Falsche Telefonbuch-URL</translation>
    </message>
    <message>
        <source>Phonebook password sent unencrypted (http)</source>
        <translation>Telefonbuch-Passwort unverschlüsselt gesendet (http)</translation>
    </message>
    <message>
        <source>The phonebook address redirects more than %1 times.</source>
        <translation>Die Telefonbuch-Adresse leitet mehr als %1-mal weiter.</translation>
    </message>
    <message>
        <source>The phonebook server redirects to no usable address.</source>
        <translation>Der Telefonbuch-Server leitet an keine brauchbare Adresse weiter.</translation>
    </message>
    <message>
        <source>No station found in %1.</source>
        <translation>Keine Station in %1 gefunden.</translation>
    </message>
    <message>
        <source>%1 phonebooks are open: remove one to load another.</source>
        <translation>%1 Telefonbücher sind geöffnet: Entfernen Sie eines, um ein weiteres zu laden.</translation>
    </message>
    <message>
        <source>Station not saved</source>
        <translation>Station nicht gespeichert</translation>
    </message>
    <message>
        <source>The station &quot;%1&quot; was not saved to %2: %3.</source>
        <translation>Die Station „%1“ wurde nicht in %2 gespeichert: %3.</translation>
    </message>
    <message>
        <source>The phonebook download made no progress for %1 seconds: given up.</source>
        <translation>Der Telefonbuch-Download kam %1 Sekunden lang nicht voran: abgebrochen.</translation>
    </message>
    <message>
        <source>The phonebook %1 could not be downloaded.</source>
        <translation>Das Telefonbuch %1 konnte nicht heruntergeladen werden.</translation>
    </message>
    <message>
        <source>Station not added</source>
        <translation>Station nicht hinzugefügt</translation>
    </message>
    <message>
        <source>The link&apos;s codec %1 cannot be used: the station &quot;%2&quot; is not added.</source>
        <translation>Der Codec %1 des Links ist nicht verwendbar: Die Station „%2“ wird nicht hinzugefügt.</translation>
    </message>
    <message>
        <source>The station &quot;%1&quot; is not added: the phonebook &quot;%2&quot; is full.
A phonebook lists at most %3 stations.</source>
        <translation>Die Station „%1“ wird nicht hinzugefügt: Das Telefonbuch „%2“ ist voll.
Ein Telefonbuch listet höchstens %3 Stationen.</translation>
    </message>
    <message>
        <source>Too many stations</source>
        <translation>Zu viele Stationen</translation>
    </message>
    <message>
        <source>%1 holds %2 stations.
The station list shows only %3 of them; the others stay in the file.</source>
        <translation>%1 enthält %2 Stationen.
Die Stationsliste zeigt nur %3 davon; die übrigen bleiben in der Datei.</translation>
    </message>
    <message>
        <source>Station names shortened</source>
        <translation>Stationsnamen gekürzt</translation>
    </message>
    <message>
        <source>Station names in %1 are longer than 255 bytes (%2 of them).
The station list shows them shortened to fit.</source>
        <translation>Stationsnamen in %1 sind länger als 255 Byte (%2 davon).
Die Stationsliste zeigt sie gekürzt.</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
</context>
<context>
    <name>choosevideoio</name>
    <message>
        <source>Choose Video</source>
        <translation>Video wählen</translation>
    </message>
    <message>
        <source>Input Driver</source>
        <translation>Eingangstreiber</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Blackmagic</source>
        <translation>Blackmagic</translation>
    </message>
    <message>
        <source>video input list</source>
        <translation>Liste der Videoeingänge</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingang</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>resolution selection</source>
        <translation>Auswahl der Auflösung</translation>
    </message>
    <message>
        <source>fps</source>
        <translation>fps</translation>
    </message>
    <message>
        <source>framerate selection</source>
        <translation>Auswahl der Bildrate</translation>
    </message>
    <message>
        <source>Output Driver</source>
        <translation>Ausgangstreiber</translation>
    </message>
    <message>
        <source>video output list</source>
        <translation>Liste der Videoausgänge</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgang</translation>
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
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>A newer version of Zuvo Live is available: 1.1.7
Do you want to quit Zuvo Live and download this latest version ?
After downloading you can install Zuvo Live over the old one.
Version history:</source>
        <translation>Eine neuere Version von Zuvo Live ist verfügbar: 1.1.7
Möchten Sie Zuvo Live beenden und diese neueste Version herunterladen?
Nach dem Herunterladen können Sie Zuvo Live über die alte Version installieren.
Versionsverlauf:</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>Verlaufsliste</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Diese Version überspringen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>After downloading, just install the new version over the old one.</source>
        <translation>Installieren Sie die neue Version nach dem Herunterladen einfach über die alte.</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>Eine neuere Version von %1 ist verfügbar: %2
%3
Versionsverlauf seit Ihrer Version %4:</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>Eine neuere Version von %1 ist verfügbar: %2
Versionsverlauf seit Ihrer Version %3:</translation>
    </message>
    <message>
        <source>The update server&apos;s answer is larger than a versions file can be (16 MiB): not read.</source>
        <translation>Die Antwort des Update-Servers ist größer, als eine Versionsdatei sein kann (16 MiB): nicht gelesen.</translation>
    </message>
</context>
<context>
    <name>uploadAFT</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>RA-Zieltabelle</source>
        <translation>RA-Zieltabelle</translation>
    </message>
    <message>
        <source>Titel</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Beitragstyp</source>
        <translation>Beitragstyp</translation>
    </message>
    <message>
        <source>Themenkennung</source>
        <translation>Themenkennung</translation>
    </message>
    <message>
        <source>Quelle</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Informat</source>
        <translation>Informat</translation>
    </message>
    <message>
        <source>Aufnahmeort</source>
        <translation>Aufnahmeort</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Priorität</translation>
    </message>
    <message>
        <source>Ressort</source>
        <translation>Ressort</translation>
    </message>
    <message>
        <source>Bearbeiter</source>
        <translation>Bearbeiter</translation>
    </message>
    <message>
        <source>Rechteinhaber</source>
        <translation>Rechteinhaber</translation>
    </message>
    <message>
        <source>Kommentar</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Audiocodec</source>
        <translation>Audiocodec</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>file name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>quelle</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>informat</source>
        <translation>informat</translation>
    </message>
    <message>
        <source>aufnahme ort</source>
        <translation>Aufnahmeort</translation>
    </message>
    <message>
        <source>bearbeiter</source>
        <translation>Bearbeiter</translation>
    </message>
    <message>
        <source>rechteinhaber</source>
        <translation>Rechteinhaber</translation>
    </message>
    <message>
        <source>kommentar</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>replicators</source>
        <translation>Replikatoren</translation>
    </message>
    <message>
        <source>VSat</source>
        <translation>VSat</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Can not log in</source>
        <translation>Anmeldung nicht möglich</translation>
    </message>
    <message>
        <source>File loaded</source>
        <translation>Datei geladen</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Gestoppt</translation>
    </message>
    <message>
        <source>SSL certificate error:
</source>
        <translation>SSL-Zertifikatsfehler:
</translation>
    </message>
    <message>
        <source>Logged in</source>
        <translation>Angemeldet</translation>
    </message>
    <message>
        <source>Can not get transaction ID</source>
        <translation>Transaktions-ID nicht erhalten</translation>
    </message>
    <message>
        <source>Registering upload</source>
        <translation>Upload wird registriert</translation>
    </message>
    <message>
        <source>Error at registering upload</source>
        <translation>Fehler beim Registrieren des Uploads</translation>
    </message>
    <message>
        <source>Ready !</source>
        <translation>Fertig!</translation>
    </message>
    <message>
        <source>Getting history...</source>
        <translation>Verlauf wird geladen...</translation>
    </message>
</context>
<context>
    <name>uploadDIRA</name>
    <message>
        <source>DIRA upload</source>
        <translation>DIRA-Upload</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Bemerkungen</translation>
    </message>
    <message>
        <source>BWF</source>
        <translation>BWF</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>Destinations</source>
        <translation>Ziele</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Last change</source>
        <translation>Letzte Änderung</translation>
    </message>
    <message>
        <source>Upload status</source>
        <translation>Upload-Status</translation>
    </message>
    <message>
        <source>Creating box...</source>
        <translation>Box wird angelegt...</translation>
    </message>
    <message>
        <source>Error at creating box</source>
        <translation>Fehler beim Anlegen der Box</translation>
    </message>
    <message>
        <source>Send file metadata...</source>
        <translation>Datei-Metadaten werden gesendet...</translation>
    </message>
    <message>
        <source>Error at post file metadata</source>
        <translation>Fehler beim Senden der Datei-Metadaten</translation>
    </message>
    <message>
        <source>Error at uploading</source>
        <translation>Fehler beim Upload</translation>
    </message>
    <message>
        <source>Finishing upload...</source>
        <translation>Upload wird abgeschlossen...</translation>
    </message>
    <message>
        <source>Ready !</source>
        <translation>Fertig!</translation>
    </message>
    <message>
        <source>Error at finishing box</source>
        <translation>Fehler beim Abschließen der Box</translation>
    </message>
    <message>
        <source>Getting history...</source>
        <translation>Verlauf wird geladen...</translation>
    </message>
    <message>
        <source>Error at history:%1, status:%2</source>
        <translation>Fehler beim Verlauf: %1, Status: %2</translation>
    </message>
    <message>
        <source>Error at getting destinations:%1, status:%2</source>
        <translation>Fehler beim Abrufen der Ziele: %1, Status: %2</translation>
    </message>
    <message>
        <source>, default</source>
        <translation>, Standard</translation>
    </message>
</context>
<context>
    <name>uploadFT</name>
    <message>
        <source>Story upload</source>
        <translation>Beitrags-Upload</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Beitrag</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Kommentare</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Plain HTTP</source>
        <translation>Unverschlüsseltes HTTP</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Verlauf löschen</translation>
    </message>
    <message>
        <source>Warning: the story service is reached without encryption</source>
        <translation>Warnung: Der Beitragsdienst wird ohne Verschlüsselung erreicht</translation>
    </message>
    <message>
        <source>Warning: Plain HTTP sends the files and the transfer token without encryption</source>
        <translation>Warnung: Unverschlüsseltes HTTP sendet die Dateien und das Übertragungstoken im Klartext</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>Erneut senden</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>File added</source>
        <translation>Datei hinzugefügt</translation>
    </message>
    <message>
        <source>Error: File %1 is empty</source>
        <translation>Fehler: Datei %1 ist leer</translation>
    </message>
    <message>
        <source>Error: transmission of executable not supported</source>
        <translation>Fehler: Ausführbare Dateien können nicht übertragen werden</translation>
    </message>
    <message>
        <source>Select Audio to Add</source>
        <translation>Audio zum Hinzufügen wählen</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.bwf *.lpl *.mus *.mp3);Playlist (*.lpl);Any (*.*)</source>
        <translation>Audiodateien (*.wav *.bwf *.lpl *.mus *.mp3);Wiedergabeliste (*.lpl);Alle (*.*)</translation>
    </message>
    <message>
        <source>Select Video to Add</source>
        <translation>Video zum Hinzufügen wählen</translation>
    </message>
    <message>
        <source>Video files (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Any (*.*)</source>
        <translation>Videodateien (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Alle (*.*)</translation>
    </message>
    <message>
        <source>Select Image to Add</source>
        <translation>Bild zum Hinzufügen wählen</translation>
    </message>
    <message>
        <source>Image files (*.png *.gif *.jpg *.bmp *.tiff);Any (*.*)</source>
        <translation>Bilddateien (*.png *.gif *.jpg *.bmp *.tiff);Alle (*.*)</translation>
    </message>
    <message>
        <source>Select Text File to Add</source>
        <translation>Textdatei zum Hinzufügen wählen</translation>
    </message>
    <message>
        <source>Text Files (*.txt *.doc *.docx *.odt *.pdf);Any (*.*)</source>
        <translation>Textdateien (*.txt *.doc *.docx *.odt *.pdf);Alle (*.*)</translation>
    </message>
    <message>
        <source>Select File to Add</source>
        <translation>Datei zum Hinzufügen wählen</translation>
    </message>
    <message>
        <source>Any (*.*)</source>
        <translation>Alle (*.*)</translation>
    </message>
    <message>
        <source>%1 GB used / %2 GB remaining</source>
        <translation>%1 GB belegt / %2 GB frei</translation>
    </message>
    <message>
        <source>Transfer stopped by user</source>
        <translation>Übertragung vom Benutzer gestoppt</translation>
    </message>
    <message>
        <source>Error: Trying again in %1 seconds</source>
        <translation>Fehler: Neuer Versuch in %1 Sekunden</translation>
    </message>
    <message>
        <source>Story Cancelled</source>
        <translation>Beitrag abgebrochen</translation>
    </message>
    <message>
        <source>SSL certificate Error</source>
        <translation>SSL-Zertifikatsfehler</translation>
    </message>
    <message>
        <source>Error at upload request, Server replied: %1</source>
        <translation>Fehler bei der Upload-Anfrage, Server antwortete: %1</translation>
    </message>
    <message>
        <source>Invalid Response</source>
        <translation>Ungültige Antwort</translation>
    </message>
    <message>
        <source>Error at upload, Server replied: %1</source>
        <translation>Fehler beim Upload, Server antwortete: %1</translation>
    </message>
    <message>
        <source>Ready, Story sent successfully</source>
        <translation>Fertig, Beitrag erfolgreich gesendet</translation>
    </message>
    <message>
        <source>Error at LRA list request, Server replied: %1</source>
        <translation>Fehler bei der Abfrage der LRA-Liste, Server antwortete: %1</translation>
    </message>
    <message>
        <source>LRA list empty response</source>
        <translation>LRA-Liste: leere Antwort</translation>
    </message>
    <message>
        <source>LRA list read error</source>
        <translation>LRA-Liste: Lesefehler</translation>
    </message>
    <message>
        <source>Try Resend</source>
        <translation>Erneut senden versuchen</translation>
    </message>
    <message>
        <source>Meta data retrieved from story %1</source>
        <translation>Metadaten aus Beitrag %1 übernommen</translation>
    </message>
    <message>
        <source>Answer too long</source>
        <translation>Antwort zu lang</translation>
    </message>
</context>
<context>
    <name>x264thread</name>
    <message>
        <source>x264thread enqueued %1</source>
        <translation>x264thread: %1 in der Warteschlange</translation>
    </message>
    <message>
        <source>Cannot allocate buffer</source>
        <translation>Puffer kann nicht reserviert werden</translation>
    </message>
    <message>
        <source>Queue too large to catch up</source>
        <translation>Warteschlange zu lang zum Aufholen</translation>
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
