<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>BackupArchive</name>
    <message>
        <source>Cannot create archive %1</source>
        <translation>Impossibile creare l&apos;archivio %1</translation>
    </message>
    <message>
        <source>Cannot backup settings to %1</source>
        <translation>Impossibile salvare le impostazioni in %1</translation>
    </message>
    <message>
        <source>Cannot create settings %1</source>
        <translation>Impossibile creare il file delle impostazioni %1</translation>
    </message>
    <message>
        <source>Cannot backup %1</source>
        <translation>Impossibile eseguire il backup di %1</translation>
    </message>
    <message>
        <source>Cannot close the archive</source>
        <translation>Impossibile chiudere l&apos;archivio</translation>
    </message>
    <message>
        <source>Archive error %1, </source>
        <translation>Errore archivio %1, </translation>
    </message>
    <message>
        <source>No Files in the archive !?</source>
        <translation>Nessun file nell&apos;archivio!?</translation>
    </message>
    <message>
        <source>Not a zuvo backup archive !</source>
        <translation>Non è un archivio di backup ZUVO!</translation>
    </message>
    <message>
        <source>Corrupt zip archive</source>
        <translation>Archivio ZIP danneggiato</translation>
    </message>
    <message>
        <source>Cannot restore settings from %1</source>
        <translation>Impossibile ripristinare le impostazioni da %1</translation>
    </message>
    <message>
        <source>SIP account: user</source>
        <translation>Account SIP: utente</translation>
    </message>
    <message>
        <source>SIP account: password</source>
        <translation>Account SIP: password</translation>
    </message>
    <message>
        <source>Relay account: user</source>
        <translation>Account relay: utente</translation>
    </message>
    <message>
        <source>Relay account: password</source>
        <translation>Account relay: password</translation>
    </message>
    <message>
        <source>Phonebook account: user</source>
        <translation>Account rubrica: utente</translation>
    </message>
    <message>
        <source>Phonebook account: password</source>
        <translation>Account rubrica: password</translation>
    </message>
    <message>
        <source>Upload account: user</source>
        <translation>Account di caricamento: utente</translation>
    </message>
    <message>
        <source>Upload account: password</source>
        <translation>Account di caricamento: password</translation>
    </message>
    <message>
        <source>DIRA account: user</source>
        <translation>Account DIRA: utente</translation>
    </message>
    <message>
        <source>DIRA account: password</source>
        <translation>Account DIRA: password</translation>
    </message>
    <message>
        <source>FTP account: user</source>
        <translation>Account FTP: utente</translation>
    </message>
    <message>
        <source>FTP account: password</source>
        <translation>Account FTP: password</translation>
    </message>
    <message>
        <source>SIP identity %1: user</source>
        <translation>Identità SIP %1: utente</translation>
    </message>
    <message>
        <source>SIP identity %1: password</source>
        <translation>Identità SIP %1: password</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Impossibile scrivere %1: %2</translation>
    </message>
    <message>
        <source>%1 would be %2 MiB, larger than a phonebook can be (16 MiB): nothing restored.</source>
        <translation>%1 occuperebbe %2 MiB, più di quanto possa essere una rubrica (16 MiB): nulla è stato ripristinato.</translation>
    </message>
    <message>
        <source>The files of the archive would take %1 MiB, more than a backup holds (%2 MiB): nothing restored.</source>
        <translation>I file dell&apos;archivio occuperebbero %1 MiB, più di quanto contenga un backup (%2 MiB): nulla è stato ripristinato.</translation>
    </message>
    <message>
        <source>Not restored (no part of a backup): %1</source>
        <translation>Non ripristinato (non fa parte di un backup): %1</translation>
    </message>
    <message>
        <source>These credentials were stored on another computer and must be entered again: %1</source>
        <translation>Queste credenziali sono state salvate su un altro computer e vanno inserite di nuovo: %1</translation>
    </message>
    <message>
        <source>%1 is damaged (its data ends after %2 of its %3 bytes): nothing restored.</source>
        <translation>%1 è danneggiato (i suoi dati finiscono dopo %2 dei suoi %3 byte): nulla è stato ripristinato.</translation>
    </message>
    <message>
        <source>%1 is damaged (its data does not match its checksum): nothing restored.</source>
        <translation>%1 è danneggiato (i suoi dati non corrispondono al loro checksum): nulla è stato ripristinato.</translation>
    </message>
    <message>
        <source>%1 is damaged (its data cannot be read): nothing restored.</source>
        <translation>%1 è danneggiato (i suoi dati non si possono leggere): nulla è stato ripristinato.</translation>
    </message>
    <message>
        <source>The archive holds more entries than a backup holds (%1): nothing restored.</source>
        <translation>L&apos;archivio contiene più voci di quante ne contenga un backup (%1): nulla è stato ripristinato.</translation>
    </message>
    <message>
        <source>Entry %1 of the archive cannot be read: nothing restored.</source>
        <translation>La voce %1 dell&apos;archivio non si può leggere: nulla è stato ripristinato.</translation>
    </message>
    <message>
        <source>%1 leads out of the data folder: nothing restored.</source>
        <translation>%1 esce dalla cartella dei dati: nulla è stato ripristinato.</translation>
    </message>
</context>
<context>
    <name>CLiveLib</name>
    <message>
        <source>Can not start audio I/O.
Please check the sample-rate or connections.
Input: %1
Output: %2</source>
        <translation>Impossibile avviare l&apos;I/O audio.
Controlla la frequenza di campionamento o i collegamenti.
Ingresso: %1
Uscita: %2</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Errore microfono</translation>
    </message>
    <message>
        <source>Can not start video input, Maybe not connected ?</source>
        <translation>Impossibile avviare l&apos;ingresso video. Forse non è collegato?</translation>
    </message>
    <message>
        <source>The port %1 of %2 cannot be used: a port is a number from 1 to 65535.</source>
        <translation>La porta %1 di %2 non è utilizzabile: una porta è un numero da 1 a 65535.</translation>
    </message>
    <message>
        <source>No sound server was found.
Start the sound server (PulseAudio or PipeWire) and choose the audio devices again.</source>
        <translation>Nessun server audio trovato.
Avvia il server audio (PulseAudio o PipeWire) e scegli di nuovo i dispositivi audio.</translation>
    </message>
    <message>
        <source>No audio devices were found.
The sound server has no microphone and no output.</source>
        <translation>Nessun dispositivo audio trovato.
Il server audio non ha né microfono né uscita.</translation>
    </message>
    <message>
        <source>No microphone was found.
The sound server has no audio input.</source>
        <translation>Nessun microfono trovato.
Il server audio non ha ingressi audio.</translation>
    </message>
    <message>
        <source>No audio output was found.
The sound server has no output device.</source>
        <translation>Nessuna uscita audio trovata.
Il server audio non ha dispositivi di uscita.</translation>
    </message>
    <message>
        <source>Port in use</source>
        <translation>Porta in uso</translation>
    </message>
    <message>
        <source>Port %1 is in use by another program.
The studio sends its audio to port %1: on another port it does not arrive unless the studio sends there too.

Close the other program and press again, or listen on port %2.</source>
        <translation>La porta %1 è usata da un altro programma.
Lo studio invia il suo audio alla porta %1: su un&apos;altra porta non arriva, a meno che lo studio non invii anche lì.

Chiudi l&apos;altro programma e premi di nuovo, oppure ascolta sulla porta %2.</translation>
    </message>
    <message>
        <source>Listen on port %1</source>
        <translation>Ascolta sulla porta %1</translation>
    </message>
</context>
<context>
    <name>CallControl</name>
    <message>
        <source>the server&apos;s certificate does not name %1</source>
        <translation>il certificato del server non corrisponde a %1</translation>
    </message>
    <message>
        <source>the server&apos;s certificate has expired</source>
        <translation>il certificato del server è scaduto</translation>
    </message>
    <message>
        <source>the server&apos;s certificate is not trusted</source>
        <translation>il certificato del server non è attendibile</translation>
    </message>
    <message>
        <source>The streaming server dropped the stream.</source>
        <translation>Il server di streaming ha interrotto il flusso.</translation>
    </message>
    <message>
        <source>Mic off</source>
        <translation>Micro spento</translation>
    </message>
    <message>
        <source>A connect is still under way.</source>
        <translation>È ancora in corso una connessione.</translation>
    </message>
    <message>
        <source>You can not call yourself</source>
        <translation>Non puoi chiamare te stesso</translation>
    </message>
    <message>
        <source>Not through your provider: a direct call</source>
        <translation>Non tramite il tuo provider: una chiamata diretta</translation>
    </message>
    <message>
        <source>The call to %1 was refused: nothing takes calls at that address and port.</source>
        <translation>La chiamata a %1 è stata rifiutata: a quell&apos;indirizzo e porta nessuno accetta chiamate.</translation>
    </message>
    <message>
        <source>The call to %1 failed: the studio&apos;s side answered with error %2.</source>
        <translation>La chiamata a %1 non è riuscita: il lato dello studio ha risposto con l&apos;errore %2.</translation>
    </message>
    <message>
        <source>The studio ended the call.</source>
        <translation>Lo studio ha chiuso la chiamata.</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>nessuna risposta</translation>
    </message>
    <message>
        <source>Registration lost (%1): trying again</source>
        <translation>Registrazione persa (%1): nuovo tentativo</translation>
    </message>
</context>
<context>
    <name>ChooseName</name>
    <message>
        <source>Project name</source>
        <translation>Nome del progetto</translation>
    </message>
    <message>
        <source>Automated Begin</source>
        <translation>Inizio automatico</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Automated End</source>
        <translation>Fine automatica</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>ChooseURL</name>
    <message>
        <source>Add phonebook from the internet</source>
        <translation>Aggiungi rubrica da internet</translation>
    </message>
    <message>
        <source>url</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>Edit</name>
    <message>
        <source>Fade In</source>
        <translation>Dissolvenza in entrata</translation>
    </message>
    <message>
        <source>Fade Out</source>
        <translation>Dissolvenza in uscita</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Taglia</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copia</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Inserisci</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Ritaglia</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>to original file</source>
        <translation>al file originale</translation>
    </message>
    <message>
        <source>Undo (%1)</source>
        <translation>Annulla (%1)</translation>
    </message>
    <message>
        <source>Redo (%1)</source>
        <translation>Ripeti (%1)</translation>
    </message>
    <message>
        <source>ZUVO EDIT</source>
        <translation>ZUVO EDIT</translation>
    </message>
    <message>
        <source>The edit could not be made: a work file could not be written (is the disk full?).
The file is unchanged.</source>
        <translation>Impossibile eseguire la modifica: non è stato possibile scrivere un file di lavoro (il disco è pieno?).
Il file non è stato modificato.</translation>
    </message>
    <message>
        <source>This file is being recorded. It can be edited when the recording has ended.</source>
        <translation>Questo file è in registrazione. Potrà essere modificato al termine della registrazione.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Sfoglia</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>Create playlist</source>
        <translation>Crea playlist</translation>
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
        <translation>Condividi</translation>
    </message>
    <message>
        <source>Render...</source>
        <translation>Genera...</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>elimina</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Pubblica</translation>
    </message>
    <message>
        <source>file list</source>
        <translation>elenco file</translation>
    </message>
    <message>
        <source>zoom less</source>
        <translation>riduci zoom</translation>
    </message>
    <message>
        <source>zoom more</source>
        <translation>aumenta zoom</translation>
    </message>
    <message>
        <source>set start</source>
        <translation>imposta inizio</translation>
    </message>
    <message>
        <source>kick back</source>
        <translation>salto indietro</translation>
    </message>
    <message>
        <source>kick forward</source>
        <translation>salto avanti</translation>
    </message>
    <message>
        <source>set end</source>
        <translation>imposta fine</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>precedente</translation>
    </message>
    <message>
        <source>rewind</source>
        <translation>riavvolgi</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>stop</translation>
    </message>
    <message>
        <source>play</source>
        <translation>riproduci</translation>
    </message>
    <message>
        <source>fast forward</source>
        <translation>avanti veloce</translation>
    </message>
    <message>
        <source>next</source>
        <translation>successivo</translation>
    </message>
    <message>
        <source>The path of this file is too long to be edited:
%1
Move it to a folder with a shorter path.</source>
        <translation>Il percorso di questo file è troppo lungo per modificarlo:
%1
Spostalo in una cartella con un percorso più breve.</translation>
    </message>
    <message>
        <source>Open ...</source>
        <translation>Apri ...</translation>
    </message>
    <message>
        <source>Add file</source>
        <translation>Aggiungi file</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Elimina file</translation>
    </message>
    <message>
        <source>Render</source>
        <translation>Genera</translation>
    </message>
    <message>
        <source>Scotty</source>
        <translation>Scotty</translation>
    </message>
    <message>
        <source>This file is being recorded. It can be renamed or deleted when the recording has ended.</source>
        <translation>Questo file è in registrazione. Potrà essere rinominato o eliminato al termine della registrazione.</translation>
    </message>
    <message>
        <source>Create a new playlist starting with </source>
        <translation>Crea una nuova playlist che inizia con </translation>
    </message>
    <message>
        <source>The path of %1 is too long for a playlist. No playlist was made.</source>
        <translation>Il percorso di %1 è troppo lungo per una playlist. Nessuna playlist è stata creata.</translation>
    </message>
    <message>
        <source>The name is too long. No playlist was made.</source>
        <translation>Il nome è troppo lungo. Nessuna playlist è stata creata.</translation>
    </message>
    <message>
        <source>The playlist %1 could not be written.</source>
        <translation>Impossibile scrivere la playlist %1.</translation>
    </message>
    <message>
        <source>Rename the playlist item</source>
        <translation>Rinomina l&apos;elemento della playlist</translation>
    </message>
    <message>
        <source>Rename the file</source>
        <translation>Rinomina il file</translation>
    </message>
    <message>
        <source>The new name is too long. The file keeps its name.</source>
        <translation>Il nuovo nome è troppo lungo. Il file mantiene il suo nome.</translation>
    </message>
    <message>
        <source>The file could not be renamed to %1. It keeps its name.</source>
        <translation>Impossibile rinominare il file in %1. Mantiene il suo nome.</translation>
    </message>
    <message>
        <source>These playlists could not be changed and still name %1:
%2</source>
        <translation>Non è stato possibile modificare queste playlist, che citano ancora %1:
%2</translation>
    </message>
    <message>
        <source>This file is referred to by 1 other file.
Delete both files ?</source>
        <translation>Questo file è citato da 1 altro file.
Eliminare entrambi i file?</translation>
    </message>
    <message>
        <source>This file is referred to by %1 other files.
Delete all files ?</source>
        <translation>Questo file è citato da %1 altri file.
Eliminare tutti i file?</translation>
    </message>
    <message>
        <source>File referral</source>
        <translation>Riferimento al file</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Il file esiste già</translation>
    </message>
    <message>
        <source>Use </source>
        <translation>Usare </translation>
    </message>
    <message>
        <source> instead ?</source>
        <translation> al suo posto?</translation>
    </message>
    <message>
        <source>The file %1 could not be written (is the disk full?). Nothing was saved.</source>
        <translation>Impossibile scrivere il file %1 (il disco è pieno?). Non è stato salvato nulla.</translation>
    </message>
    <message>
        <source>Save the whole playlist to a new uncompressed wave file. The new file will be loaded automatically.</source>
        <translation>Salva l&apos;intera playlist in un nuovo file WAVE non compresso. Il nuovo file verrà caricato automaticamente.</translation>
    </message>
    <message>
        <source>Save the selected area to a new uncompressed wave file. The new file will be loaded automatically.</source>
        <translation>Salva l&apos;area selezionata in un nuovo file WAVE non compresso. Il nuovo file verrà caricato automaticamente.</translation>
    </message>
</context>
<context>
    <name>FTransfer</name>
    <message>
        <source>Cancelled</source>
        <translation>Annullato</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Invia</translation>
    </message>
    <message>
        <source>! Read Error</source>
        <translation>! Errore di lettura</translation>
    </message>
    <message>
        <source>Sending: %1</source>
        <translation>Invio: %1</translation>
    </message>
    <message>
        <source>Sending: MetaData</source>
        <translation>Invio: metadati</translation>
    </message>
    <message>
        <source>Ready, Files Send Successfully</source>
        <translation>Fatto, file inviati correttamente</translation>
    </message>
    <message>
        <source>Creating File: </source>
        <translation>Creazione file: </translation>
    </message>
</context>
<context>
    <name>FtpPut</name>
    <message>
        <source>The server stopped answering.</source>
        <translation>Il server non risponde più.</translation>
    </message>
    <message>
        <source>Protocol &quot;%1&quot; is unknown</source>
        <translation>Il protocollo &quot;%1&quot; è sconosciuto</translation>
    </message>
    <message>
        <source>The server&apos;s address is empty</source>
        <translation>L&apos;indirizzo del server è vuoto</translation>
    </message>
    <message>
        <source>The file to transfer cannot be read</source>
        <translation>Impossibile leggere il file da trasferire</translation>
    </message>
    <message>
        <source>A line break in the name, user or password</source>
        <translation>Un a capo nel nome, nell&apos;utente o nella password</translation>
    </message>
    <message>
        <source>The server closed the connection.</source>
        <translation>Il server ha chiuso la connessione.</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Operazione annullata</translation>
    </message>
    <message>
        <source>The server&apos;s answer is not FTP.</source>
        <translation>La risposta del server non è FTP.</translation>
    </message>
    <message>
        <source>The server closed the data connection.</source>
        <translation>Il server ha chiuso la connessione dati.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Errore sconosciuto</translation>
    </message>
</context>
<context>
    <name>HostLink</name>
    <message>
        <source>A connect is still under way.</source>
        <translation>È ancora in corso una connessione.</translation>
    </message>
    <message>
        <source>Can not find server: </source>
        <translation>Server non trovato: </translation>
    </message>
    <message>
        <source>
Typing error maybe ?</source>
        <translation>
Forse un errore di battitura?</translation>
    </message>
    <message>
        <source>No relay account.
Please fill in the relay user in the settings.</source>
        <translation>Nessun account relay.
Inserisci l&apos;utente relay nelle opzioni.</translation>
    </message>
    <message>
        <source>Can not open port </source>
        <translation>Impossibile aprire la porta </translation>
    </message>
    <message>
        <source> for listening</source>
        <translation> in ascolto</translation>
    </message>
    <message>
        <source>Can not join multicast group </source>
        <translation>Impossibile unirsi al gruppo multicast </translation>
    </message>
    <message>
        <source>Can not open port %1</source>
        <translation>Impossibile aprire la porta %1</translation>
    </message>
    <message>
        <source>Can not find any free server
Please try again later?</source>
        <translation>Nessun server libero trovato
Riprovare più tardi?</translation>
    </message>
    <message>
        <source>The RTP port %1 of the settings cannot be used: a port is a number from 1 to 65535.</source>
        <translation>La porta RTP %1 delle opzioni non è utilizzabile: una porta è un numero da 1 a 65535.</translation>
    </message>
    <message>
        <source>Unsupported settings.</source>
        <translation>Impostazioni non supportate.</translation>
    </message>
    <message>
        <source>Error in metadata.</source>
        <translation>Errore nei metadati.</translation>
    </message>
    <message>
        <source>Not enough memory.</source>
        <translation>Memoria insufficiente.</translation>
    </message>
    <message>
        <source>Can not logon to: </source>
        <translation>Impossibile accedere a: </translation>
    </message>
    <message>
        <source>
Error nr:</source>
        <translation>
Errore n.:</translation>
    </message>
    <message>
        <source>Wrong parameter in server settings.</source>
        <translation>Parametro errato nelle impostazioni del server.</translation>
    </message>
    <message>
        <source>Connect error: </source>
        <translation>Errore di connessione: </translation>
    </message>
    <message>
        <source>Codec busy.</source>
        <translation>Codec occupato.</translation>
    </message>
    <message>
        <source>Codec refused.</source>
        <translation>Il codec ha rifiutato.</translation>
    </message>
    <message>
        <source>No response from server: </source>
        <translation>Nessuna risposta dal server: </translation>
    </message>
    <message>
        <source>
May be shut down ?</source>
        <translation>
Forse è spento?</translation>
    </message>
    <message>
        <source>Can not Register to SIP server.
Username or password wrong ?</source>
        <translation>Impossibile registrarsi al server SIP.
Nome utente o password errati?</translation>
    </message>
    <message>
        <source>No answer.</source>
        <translation>Nessuna risposta.</translation>
    </message>
    <message>
        <source>No server address filled in.
Please fill in the URL or ip-address in the station&apos;s destination field.</source>
        <translation>Nessun indirizzo del server inserito.
Inserisci l&apos;URL o l&apos;indirizzo IP nel campo destinazione della stazione.</translation>
    </message>
    <message>
        <source>Port %1 is in use by another program.</source>
        <translation>La porta %1 è usata da un altro programma.</translation>
    </message>
</context>
<context>
    <name>LiveBase</name>
    <message>
        <source>Can not load playlist</source>
        <translation>Impossibile caricare la playlist</translation>
    </message>
    <message>
        <source>Maybe a referred file doesn&apos;t exist?</source>
        <translation>Forse manca un file a cui fa riferimento?</translation>
    </message>
    <message>
        <source>Can not load file</source>
        <translation>Impossibile caricare il file</translation>
    </message>
    <message>
        <source>Only 16, 24 or 32-bit files allowed.</source>
        <translation>Sono ammessi solo file a 16, 24 o 32 bit.</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Riproduci da... premimi</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Error
A file for recording can not be created at this location:
</source>
        <translation>Errore
Impossibile creare un file di registrazione in questa posizione:
</translation>
    </message>
    <message>
        <source>
Please create new recordings in your Music folder.</source>
        <translation>
Crea le nuove registrazioni nella cartella Musica.</translation>
    </message>
    <message>
        <source>Audio Disconnected</source>
        <translation>Audio scollegato</translation>
    </message>
    <message>
        <source>The used audio input device is disconnected</source>
        <translation>Il dispositivo di ingresso audio in uso è scollegato</translation>
    </message>
    <message>
        <source>The used audio output device is disconnected</source>
        <translation>Il dispositivo di uscita audio in uso è scollegato</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Protezione pulsanti</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Questo interromperà lo stream live.

Disconnettere?</translation>
    </message>
    <message>
        <source>Camera error</source>
        <translation>Errore telecamera</translation>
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
        <translation>Livello cuffie</translation>
    </message>
    <message>
        <source>Headphone Mute/Unmute</source>
        <translation>Cuffie muto/attivo</translation>
    </message>
    <message>
        <source>Headphone Mute Unmute</source>
        <translation>Cuffie muto attivo</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Mic level</source>
        <translation>Livello microfono</translation>
    </message>
    <message>
        <source>Microphone level</source>
        <translation>Livello del microfono</translation>
    </message>
    <message>
        <source>Switch Cue On/Off</source>
        <translation>Preascolto on/off</translation>
    </message>
    <message>
        <source>Switch Cue On Off</source>
        <translation>Preascolto on off</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Scegli una stazione...</translation>
    </message>
    <message>
        <source>Select a station</source>
        <translation>Scegli una stazione</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>PushButton</translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Scegli il file di registrazione...</translation>
    </message>
    <message>
        <source>Choose file to record to</source>
        <translation>Scegli il file di registrazione</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Registra su... premimi</translation>
    </message>
    <message>
        <source>50:00</source>
        <translation>50:00</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Apri file da riprodurre...</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Apri file da riprodurre</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Riproduci da... premimi</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Registra</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Riproduci</translation>
    </message>
    <message>
        <source>Mic on/transmit</source>
        <translation>Microfono on/trasmetti</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Microfono acceso e trasmissione</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connetti</translation>
    </message>
    <message>
        <source>-20dB</source>
        <translation>-20dB</translation>
    </message>
    <message>
        <source>Talk Back</source>
        <translation>Talkback</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>Headphone level
%1 dB</source>
        <translation>Livello cuffie
%1 dB</translation>
    </message>
    <message>
        <source>Mic Mute On/Off</source>
        <translation>Micro muto on/off</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.bwf *.lpl);;Audio files (*.wav *.bwf);;Playlist (*.lpl)</source>
        <translation>Tutti i file supportati (*.wav *.bwf *.lpl);;File audio (*.wav *.bwf);;Playlist (*.lpl)</translation>
    </message>
    <message>
        <source>Choose a name for your new recordings.</source>
        <translation>Scegli un nome per le nuove registrazioni.</translation>
    </message>
    <message>
        <source>Pincode incorrect</source>
        <translation>PIN errato</translation>
    </message>
    <message>
        <source>Transmit warning</source>
        <translation>Avviso di trasmissione</translation>
    </message>
    <message>
        <source>There is no codec destination set.
Waiting for a call...</source>
        <translation>Nessuna destinazione codec impostata.
In attesa di una chiamata...</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Errore di connessione</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Errore microfono</translation>
    </message>
    <message>
        <source>Recording error</source>
        <translation>Errore di registrazione</translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Nome utente o password errati.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Nessuna risposta</translation>
    </message>
    <message>
        <source>Can not connect to:
</source>
        <translation>Impossibile connettersi a:
</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Ma l&apos;utente non è online.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Ma l&apos;utente ha annullato la chiamata.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Ma l&apos;utente è occupato.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Ma l&apos;utente ha rifiutato il formato richiesto.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Ma l&apos;utente non sembra esistere.</translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Chiamata rifiutata dal server SIP.
Forse non sei registrato?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Ricevuta una risposta non valida.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>Server SIP non disponibile.</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Timeout.
Nessun flusso in ingresso.</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>Server SIP sconosciuto,</translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Tentativo di chiamata a </translation>
    </message>
    <message>
        <source>Mic level
-oo dB</source>
        <translation>Livello microfono
-oo dB</translation>
    </message>
    <message>
        <source>Mic level
%1 dB</source>
        <translation>Livello microfono
%1 dB</translation>
    </message>
    <message>
        <source>Format changed to %1</source>
        <translation>Formato cambiato in %1</translation>
    </message>
    <message>
        <source>Gap on air: %1 s of the microphone left out</source>
        <translation>Buco in onda: %1 s di microfono omessi</translation>
    </message>
    <message>
        <source>Call on hold</source>
        <translation>Chiamata in attesa</translation>
    </message>
    <message>
        <source>Edit station</source>
        <translation>Modifica stazione</translation>
    </message>
    <message>
        <source>Nothing received from the studio</source>
        <translation>Nulla ricevuto dallo studio</translation>
    </message>
    <message>
        <source>Answering %1...</source>
        <translation>Risposta a %1...</translation>
    </message>
    <message>
        <source>Calling %1...</source>
        <translation>Chiamata a %1...</translation>
    </message>
    <message>
        <source>Another source is sending to this call</source>
        <translation>Un&apos;altra sorgente sta inviando a questa chiamata</translation>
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
        <translation>Trasferimento file</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Story transfer</source>
        <translation>Trasferimento servizio</translation>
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
        <translation>Scegli video</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>Risorsa di traduzione non trovata: %1</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Aggiungi rubrica da file</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>File CSV (*.csv)</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Carica rubrica</translation>
    </message>
    <message>
        <source>Added to station list:
</source>
        <translation>Aggiunto all&apos;elenco stazioni:
</translation>
    </message>
    <message>
        <source>Backup data done</source>
        <translation>Backup dei dati completato</translation>
    </message>
    <message>
        <source>Backup data error</source>
        <translation>Errore nel backup dei dati</translation>
    </message>
    <message>
        <source>All Data Saved to:
%1</source>
        <translation>Tutti i dati salvati in:
%1</translation>
    </message>
    <message>
        <source>Restore data</source>
        <translation>Ripristina dati</translation>
    </message>
    <message>
        <source>Are you sure to restore all data from:
%1</source>
        <translation>Ripristinare davvero tutti i dati da:
%1</translation>
    </message>
    <message>
        <source>Restore data error</source>
        <translation>Errore nel ripristino dei dati</translation>
    </message>
    <message>
        <source>Restore data done</source>
        <translation>Ripristino dei dati completato</translation>
    </message>
    <message>
        <source>All Data Restored

Application needs to restart</source>
        <translation>Tutti i dati ripristinati

L&apos;applicazione deve essere riavviata</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Add Phone&amp;book</source>
        <translation>Aggiungi &amp;rubrica</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Strumenti</translation>
    </message>
    <message>
        <source>&amp;Presence</source>
        <translation>&amp;Presenza</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aiuto</translation>
    </message>
    <message>
        <source>&amp;Open file for playing...</source>
        <translation>&amp;Apri file da riprodurre...</translation>
    </message>
    <message>
        <source>Choose file to &amp;record to...</source>
        <translation>&amp;Scegli file di registrazione...</translation>
    </message>
    <message>
        <source>From a &amp;file</source>
        <translation>&amp;Da un file</translation>
    </message>
    <message>
        <source>From the &amp;internet</source>
        <translation>Da &amp;Internet</translation>
    </message>
    <message>
        <source>&amp;Add Station...</source>
        <translation>A&amp;ggiungi stazione...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Esci</translation>
    </message>
    <message>
        <source>Audio &amp;Editor</source>
        <translation>&amp;Editor audio</translation>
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
        <translation>&amp;Scegli una stazione...</translation>
    </message>
    <message>
        <source>Select &amp;audio I/O...</source>
        <translation>Scegli &amp;I/O audio...</translation>
    </message>
    <message>
        <source>Select &amp;video ...</source>
        <translation>Scegli &amp;video ...</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Opzioni...</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>I&amp;nformazioni</translation>
    </message>
    <message>
        <source>&amp;available</source>
        <translation>&amp;disponibile</translation>
    </message>
    <message>
        <source>&amp;busy</source>
        <translation>&amp;occupato</translation>
    </message>
    <message>
        <source>a&amp;way</source>
        <translation>&amp;assente</translation>
    </message>
    <message>
        <source>on the &amp;phone</source>
        <translation>al &amp;telefono</translation>
    </message>
    <message>
        <source>&amp;offline</source>
        <translation>&amp;non in linea</translation>
    </message>
    <message>
        <source>&amp;User guide</source>
        <translation>&amp;Guida utente</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Phone book loaded successfully</source>
        <translation>Rubrica caricata correttamente</translation>
    </message>
    <message>
        <source>User guide</source>
        <translation>Guida utente</translation>
    </message>
    <message>
        <source>The user guide (%1) is not installed beside the program.</source>
        <translation>La guida utente (%1) non è installata accanto al programma.</translation>
    </message>
    <message>
        <source>The desktop has no program to open the user guide %1.</source>
        <translation>Il desktop non ha alcun programma per aprire la guida utente %1.</translation>
    </message>
    <message>
        <source>Settings not read</source>
        <translation>Impostazioni non lette</translation>
    </message>
    <message>
        <source>The settings file
%1
can not be read: it may belong to another user, after a start with sudo.

This run starts with the settings of a first start and keeps none of its changes; the file is left as it is. Give the file back to your user to use it again.</source>
        <translation>Il file delle impostazioni
%1
non può essere letto: potrebbe appartenere a un altro utente, dopo un avvio con sudo.

Questa sessione parte con le impostazioni di un primo avvio e non ne conserva alcuna modifica; il file resta com&apos;è. Restituisci il file al tuo utente per usarlo di nuovo.</translation>
    </message>
</context>
<context>
    <name>MicPopup</name>
    <message>
        <source>Mic</source>
        <translation>Micro</translation>
    </message>
    <message>
        <source>MUTE</source>
        <translation>MUTO</translation>
    </message>
    <message>
        <source>Fixed
output level
CUE</source>
        <translation>Livello
fisso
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
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predefiniti</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Lingua:</translation>
    </message>
    <message>
        <source>&lt;b&gt;Phonebook:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Rubrica:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>user</source>
        <translation>utente</translation>
    </message>
    <message>
        <source>password</source>
        <translation>password</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Ricarica all&apos;avvio</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Carica ora</translation>
    </message>
    <message>
        <source>Default recording location:</source>
        <translation>Percorso di registrazione predefinito:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Scegli...</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Tipo di dissolvenza (editor):</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Lineare</translation>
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
        <translation>Livello di log:</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>DISATTIVATO</translation>
    </message>
    <message>
        <source>NORMAL</source>
        <translation>NORMALE</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>DETTAGLIATO</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Conserva file di log:</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>per sessione</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>per giorno</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>ogni 2 giorni</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>per settimana</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>per mese</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>per anno</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identità</translation>
    </message>
    <message>
        <source>server</source>
        <translation>server</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>nome visualizzato</translation>
    </message>
    <message>
        <source>SIP over TLS: accept any registrar certificate (the certificate is not checked)</source>
        <translation>SIP su TLS: accetta qualsiasi certificato del registrar (senza verifica)</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Usa identità aggiuntive per le chiamate in arrivo</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nuova</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nome</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;utente&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>porta RTP</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>Usa IPv6 se disponibile</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Risposta automatica</translation>
    </message>
    <message>
        <source>Framing time out</source>
        <translation>Timeout framing</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Presenza</translation>
    </message>
    <message>
        <source>Which stations</source>
        <translation>Quali stazioni</translation>
    </message>
    <message>
        <source>ZUVO</source>
        <translation>ZUVO</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Caricamento</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Nuovo server</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Rimuovi server</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>cartella</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>giornalista</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organizzazione</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>codice paese</translation>
    </message>
    <message>
        <source>author</source>
        <translation>autore</translation>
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
        <translation>Nome</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Surname&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Cognome&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telephone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telefono&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Servizio</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Destinazione cloud</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>Destinazione FTP</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Dati utente:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Controlla automaticamente gli aggiornamenti</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Connessione automatica all&apos;avvio</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Inoltro automatico delle chiamate</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>numero di attivazione</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>numero di disattivazione</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Carica automaticamente le registrazioni per la riproduzione</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Riproduci il file caricato nel flusso di ritorno con risposta automatica</translation>
    </message>
    <message>
        <source>Recording Stream:</source>
        <translation>Flusso di registrazione:</translation>
    </message>
    <message>
        <source>Record return stream</source>
        <translation>Registra flusso di ritorno</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Fader microfono come controllo di livello</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Micro muto invece di preascolto</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Protezione pulsanti</translation>
    </message>
    <message>
        <source>Display network jitter meters</source>
        <translation>Mostra indicatori di jitter di rete</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Orologio grande</translation>
    </message>
    <message>
        <source>Status Light</source>
        <translation>Spia di stato</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Interfaccia di rete</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Ricarica configurazione remota</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Ultimo caricamento:</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>nome istanza</translation>
    </message>
    <message>
        <source>port</source>
        <translation>porta</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Mostra nome istanza come tag di gruppo</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Mostra nome istanza come titolo della finestra</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Last 5 Connected</source>
        <translation>Ultime 5 connesse</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tutte</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Lingua di sistema (%1)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Microphone as wav</source>
        <translation>Microfono come wav</translation>
    </message>
    <message>
        <source>Mix as wav</source>
        <translation>Mix come wav</translation>
    </message>
    <message>
        <source>Return stream as wav</source>
        <translation>Flusso di ritorno come wav</translation>
    </message>
    <message>
        <source>Microphone and Return stream as separate channels</source>
        <translation>Microfono e flusso di ritorno su canali separati</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Ultimo caricamento: </translation>
    </message>
    <message>
        <source>SIP user</source>
        <translation>utente SIP</translation>
    </message>
    <message>
        <source>SIP password</source>
        <translation>password SIP</translation>
    </message>
    <message>
        <source>ZUVO user</source>
        <translation>utente ZUVO</translation>
    </message>
    <message>
        <source>ZUVO password</source>
        <translation>password ZUVO</translation>
    </message>
    <message>
        <source>Phonebook user</source>
        <translation>utente rubrica</translation>
    </message>
    <message>
        <source>Phonebook password</source>
        <translation>password rubrica</translation>
    </message>
    <message>
        <source>FTP user</source>
        <translation>utente FTP</translation>
    </message>
    <message>
        <source>FTP password</source>
        <translation>password FTP</translation>
    </message>
    <message>
        <source>Extra identity user</source>
        <translation>utente dell&apos;identità aggiuntiva</translation>
    </message>
    <message>
        <source>Extra identity password</source>
        <translation>password dell&apos;identità aggiuntiva</translation>
    </message>
    <message>
        <source>The %1 holds a character that cannot be stored.

User names and passwords may only hold Western European (Latin-1) letters, digits and signs.</source>
        <translation>Il campo &quot;%1&quot; contiene un carattere che non può essere salvato.

Nomi utente e password possono contenere solo lettere, cifre e segni dell&apos;Europa occidentale (Latin-1).</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Scegli il file di destinazione del backup</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Archivio ZIP (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Scegli l&apos;archivio da ripristinare</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Scegli il percorso di registrazione</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Scegli la cartella cloud</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Caricamento...</translation>
    </message>
    <message>
        <source>No configuration available</source>
        <translation>Nessuna configurazione disponibile</translation>
    </message>
    <message>
        <source>Settings not saved</source>
        <translation>Impostazioni non salvate</translation>
    </message>
    <message>
        <source>The settings were not saved to %1: %2.
They apply until the program ends.</source>
        <translation>Le impostazioni non sono state salvate in %1: %2.
Valgono fino alla chiusura del programma.</translation>
    </message>
    <message>
        <source>RTP port</source>
        <translation>Porta RTP</translation>
    </message>
    <message>
        <source>Ember+ port</source>
        <translation>Porta Ember+</translation>
    </message>
    <message>
        <source>The %1 &quot;%2&quot; cannot be used: a port is a number from 1 to 65535.</source>
        <translation>Il valore &quot;%2&quot; di %1 non è utilizzabile: una porta è un numero da 1 a 65535.</translation>
    </message>
    <message>
        <source>Indefinitely</source>
        <translation>Indefinitamente</translation>
    </message>
    <message>
        <source>Microphone Fader lock</source>
        <translation>Blocca fader microfono</translation>
    </message>
    <message>
        <source>Refuse SIP calls that do not come through your provider</source>
        <translation>Rifiuta le chiamate SIP che non arrivano tramite il tuo provider</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>Mixed mono/stereo</source>
        <translation>Mono/stereo misti</translation>
    </message>
    <message>
        <source>Playlist contains mono and stereo files. Do you want to render to a mono or stereo file ?</source>
        <translation>La playlist contiene file mono e stereo. Vuoi generare un file mono o stereo?</translation>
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
        <translation>Configurazione scaricata correttamente</translation>
    </message>
    <message>
        <source>No configuration available</source>
        <translation>Nessuna configurazione disponibile</translation>
    </message>
</context>
<context>
    <name>QTCamera</name>
    <message>
        <source>Camera not set</source>
        <translation>Nessuna telecamera impostata</translation>
    </message>
</context>
<context>
    <name>Restart</name>
    <message>
        <source>ZUVO LIVE SE was started again, but its previous copy has not ended. Close it or end its process, then start ZUVO LIVE SE again.</source>
        <translation>ZUVO LIVE SE è stato riavviato, ma la copia precedente non è terminata. Chiudila o termina il suo processo, poi riavvia ZUVO LIVE SE.</translation>
    </message>
</context>
<context>
    <name>ShowViewFinder</name>
    <message>
        <source>Camera</source>
        <translation>Telecamera</translation>
    </message>
</context>
<context>
    <name>Upload</name>
    <message>
        <source>file name</source>
        <translation>nome file</translation>
    </message>
    <message>
        <source>server</source>
        <translation>server</translation>
    </message>
    <message>
        <source>BWF file</source>
        <translation>file BWF</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>giornalista</translation>
    </message>
    <message>
        <source>country</source>
        <translation>paese</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organizzazione</translation>
    </message>
    <message>
        <source>department</source>
        <translation>redazione</translation>
    </message>
    <message>
        <source>description</source>
        <translation>descrizione</translation>
    </message>
    <message>
        <source>codec</source>
        <translation>codec</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>bitrate</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Invia</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Interrompi</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Nascondi</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Connessione in corso</translation>
    </message>
    <message>
        <source>Uploading: </source>
        <translation>Caricamento: </translation>
    </message>
    <message>
        <source>Creating the file: </source>
        <translation>Creazione del file: </translation>
    </message>
    <message>
        <source>Can not create the file to transfer</source>
        <translation>Impossibile creare il file da trasferire</translation>
    </message>
    <message>
        <source>FTP error: </source>
        <translation>Errore FTP: </translation>
    </message>
    <message>
        <source>Upload ready: </source>
        <translation>Caricamento completato: </translation>
    </message>
    <message>
        <source>Error creating Video Audio part</source>
        <translation>Errore nella creazione della parte audio del video</translation>
    </message>
    <message>
        <source>FTP error: Cannot create/open the video file</source>
        <translation>Errore FTP: impossibile creare/aprire il file video</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Interrotto</translation>
    </message>
</context>
<context>
    <name>ViewFinder</name>
    <message>
        <source>Camera error</source>
        <translation>Errore telecamera</translation>
    </message>
</context>
<context>
    <name>WriteFailure</name>
    <message>
        <source>the disk is full</source>
        <translation>il disco è pieno</translation>
    </message>
</context>
<context>
    <name>about</name>
    <message>
        <source>About Info</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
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
        <translation>Aggiungi una stazione</translation>
    </message>
    <message>
        <source>Edit station</source>
        <translation>Modifica stazione</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nome</translation>
    </message>
    <message>
        <source>destination</source>
        <translation>destinazione</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;destination&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Where the station is reached: a host name or address, optionally followed by &quot;:&quot; and a port; for SIP a user, &quot;@&quot; and a host.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;destinazione&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Dove si raggiunge la stazione: un nome host o un indirizzo, seguito facoltativamente da &quot;:&quot; e una porta; per SIP un utente, &quot;@&quot; e un host.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protocollo</translation>
    </message>
    <message>
        <source>format</source>
        <translation>formato</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>sample rate</source>
        <translation>frequenza di campionamento</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>bitrate</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;bitrate&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The bitrate of the outgoing stream, in bit/s. What the studio receives is set by the studio.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;bitrate&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Il bitrate del flusso in uscita, in bit/s. Ciò che riceve lo studio è impostato dallo studio.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>frames</source>
        <translation>frame</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;frames&lt;/b&gt;&lt;/p&gt;&lt;p&gt;How many coded frames go into one packet. Each choice shows the resulting gross bitrate Rb (with the packet headers, in bit/s) and the packets per second p/s: more frames per packet mean fewer packets and less overhead, but a longer delay.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;frame&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Quanti frame codificati entrano in un pacchetto. Ogni scelta mostra il bitrate lordo risultante Rb (con le intestazioni dei pacchetti, in bit/s) e i pacchetti al secondo p/s: più frame per pacchetto significano meno pacchetti e meno overhead, ma un ritardo maggiore.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter
buffer(ms)</source>
        <translation>buffer di
jitter (ms)</translation>
    </message>
    <message>
        <source>jitter buffer</source>
        <translation>buffer di jitter</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;jitter buffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The delay, in ms, by which the return stream is held back so that late packets still arrive in time (0 to 9999).&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;buffer di jitter&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Il ritardo, in ms, con cui viene trattenuto il flusso di ritorno affinché i pacchetti in ritardo arrivino ancora in tempo (da 0 a 9999).&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>dynamic jitter
buffer(ms)</source>
        <translation>buffer di jitter
dinamico (ms)</translation>
    </message>
    <message>
        <source>dynamic jitter</source>
        <translation>jitter dinamico</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;dynamic jitter buffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;How far, in ms, the return stream&apos;s delay may grow beyond the jitter buffer when the network gets worse (0 to 9999; 0 keeps it fixed).&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;buffer di jitter dinamico&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Di quanti ms può crescere il ritardo del flusso di ritorno oltre il buffer di jitter quando la rete peggiora (da 0 a 9999; 0 lo mantiene fisso).&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>answer format</source>
        <translation>formato di risposta</translation>
    </message>
    <message>
        <source>user</source>
        <translation>utente</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>password</source>
        <translation>password</translation>
    </message>
    <message>
        <source>stun</source>
        <translation>stun</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;stun&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A STUN server (host, optionally &quot;:&quot; and a port) through which the public address of this codec is found behind a router; empty for none.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;stun&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Un server STUN (host, facoltativamente &quot;:&quot; e una porta) tramite il quale si trova l&apos;indirizzo pubblico di questo codec dietro un router; vuoto per nessuno.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>title</source>
        <translation>titolo</translation>
    </message>
    <message>
        <source>mount</source>
        <translation>punto di mount</translation>
    </message>
    <message>
        <source>description</source>
        <translation>descrizione</translation>
    </message>
    <message>
        <source>Auto Record on</source>
        <translation>Registrazione automatica attiva</translation>
    </message>
    <message>
        <source>Stream Cloning</source>
        <translation>Clonazione del flusso</translation>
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
        <translation>risoluzione</translation>
    </message>
    <message>
        <source>full frame
interval</source>
        <translation>intervallo
frame completo</translation>
    </message>
    <message>
        <source>framerate</source>
        <translation>frame rate</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Force format</source>
        <translation>Forza formato</translation>
    </message>
    <message>
        <source>Follow caller</source>
        <translation>Segui il chiamante</translation>
    </message>
    <message>
        <source>Default (%1x%2)</source>
        <translation>Predefinito (%1x%2)</translation>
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
        <translation>Predefinito (%1)</translation>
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
        <translation>Il campo &quot;%1&quot; non può contenere a capo né virgolette doppie (&quot;).</translation>
    </message>
    <message>
        <source>The %1 may only hold Latin-1 characters: other characters cannot be sent at log-on.</source>
        <translation>Il campo &quot;%1&quot; può contenere solo caratteri Latin-1: gli altri caratteri non possono essere inviati all&apos;accesso.</translation>
    </message>
    <message>
        <source>Station not stored</source>
        <translation>Stazione non salvata</translation>
    </message>
    <message>
        <source>Apostrophe in a text</source>
        <translation>Apostrofo in un testo</translation>
    </message>
    <message>
        <source>Phonebook files lose apostrophes: the %1 will read back without them.
Store the station anyway?</source>
        <translation>I file della rubrica perdono gli apostrofi; alla rilettura mancheranno in: %1.
Salvare comunque la stazione?</translation>
    </message>
    <message>
        <source>The port %1 of the %2 cannot be used: a port is a number from 1 to 65535.</source>
        <translation>La porta %1 del campo &quot;%2&quot; non è utilizzabile: una porta è un numero da 1 a 65535.</translation>
    </message>
    <message>
        <source>Talk Back mode (Push to Talk)</source>
        <translation>Modalità talkback (premi per parlare)</translation>
    </message>
</context>
<context>
    <name>asktocall</name>
    <message>
        <source>Call</source>
        <translation>Chiama</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
    <message>
        <source>Station added</source>
        <translation>Stazione aggiunta</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
    <message>
        <source>Pickup call</source>
        <translation>Rispondi alla chiamata</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignora</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Rifiuta</translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation>Chiamata in arrivo</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Seleziona ingresso/uscita audio</translation>
    </message>
    <message>
        <source>unplugged</source>
        <translation>scollegato</translation>
    </message>
    <message>
        <source>removed</source>
        <translation>rimosso</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>disattivato</translation>
    </message>
    <message>
        <source>input</source>
        <translation>ingresso</translation>
    </message>
    <message>
        <source>output</source>
        <translation>uscita</translation>
    </message>
    <message>
        <source>Your currently selected audio %1 is %2:
%3</source>
        <translation>Il dispositivo audio di %1 selezionato è %2:
%3</translation>
    </message>
    <message>
        <source>ASIO</source>
        <translation>ASIO</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>Latenza Wasapi</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Input FS = 44100 Hz </source>
        <translation>Ingresso FS = 44100 Hz </translation>
    </message>
    <message>
        <source>Output FS = 44100 Hz </source>
        <translation>Uscita FS = 44100 Hz </translation>
    </message>
    <message>
        <source>audio input list</source>
        <translation>elenco ingressi audio</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Ingresso</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canale</translation>
    </message>
    <message>
        <source>audio input list for Left channel</source>
        <translation>elenco ingressi audio per il canale sinistro</translation>
    </message>
    <message>
        <source>Input for Right</source>
        <translation>Ingresso destro</translation>
    </message>
    <message>
        <source>Stereo Mode</source>
        <translation>Modalità stereo</translation>
    </message>
    <message>
        <source>Dual Mode</source>
        <translation>Modalità dual</translation>
    </message>
    <message>
        <source>Mono Mode</source>
        <translation>Modalità mono</translation>
    </message>
    <message>
        <source>audio output list</source>
        <translation>elenco uscite audio</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Uscita</translation>
    </message>
    <message>
        <source>Output for Right</source>
        <translation>Uscita destra</translation>
    </message>
    <message>
        <source>Input channel for mono stream:</source>
        <translation>Canale di ingresso per il flusso mono:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Sinistro</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Destro</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Sinistro+Destro</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Canale di uscita:</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Entrambi</translation>
    </message>
    <message>
        <source>eKo settings</source>
        <translation>Impostazioni eKo</translation>
    </message>
    <message>
        <source>eKo Control</source>
        <translation>Controllo eKo</translation>
    </message>
    <message>
        <source>TAVI settings</source>
        <translation>Impostazioni TAVI</translation>
    </message>
    <message>
        <source>TAVI-D Control</source>
        <translation>Controllo TAVI-D</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interfaccia</translation>
    </message>
    <message>
        <source>Standard Windows</source>
        <translation>Windows standard</translation>
    </message>
    <message>
        <source>Wasapi Shared Mode</source>
        <translation>Wasapi modalità condivisa</translation>
    </message>
    <message>
        <source>Wasapi Exclusive Mode</source>
        <translation>Wasapi modalità esclusiva</translation>
    </message>
    <message>
        <source>Input for Left</source>
        <translation>Ingresso sinistro</translation>
    </message>
    <message>
        <source>Output for Left</source>
        <translation>Uscita sinistra</translation>
    </message>
    <message>
        <source>! Input FS = %1 Hz</source>
        <translation>! Ingresso FS = %1 Hz</translation>
    </message>
    <message>
        <source>! Output FS = %1 Hz</source>
        <translation>! Uscita FS = %1 Hz</translation>
    </message>
    <message>
        <source>Samplerates not Equal</source>
        <translation>Frequenze di campionamento diverse</translation>
    </message>
    <message>
        <source>For Wasapi Shared, samplerates of input and output have to be the same !</source>
        <translation>Con Wasapi condiviso, ingresso e uscita devono avere la stessa frequenza di campionamento!</translation>
    </message>
    <message>
        <source>device</source>
        <translation>ingresso/uscita</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>audio output list for Right Channel</source>
        <translation>elenco uscite audio per il canale destro</translation>
    </message>
</context>
<context>
    <name>choosefile</name>
    <message>
        <source>One folder up</source>
        <translation>Cartella superiore</translation>
    </message>
    <message>
        <source>Delete the selected files</source>
        <translation>Elimina i file selezionati</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>File referral</source>
        <translation>Riferimento al file</translation>
    </message>
    <message>
        <source>This file is referred to by 1 other file.
Delete both files ?</source>
        <translation>Questo file è citato da 1 altro file.
Eliminare entrambi i file?</translation>
    </message>
    <message>
        <source>This file is referred to by %1 other files.
Delete all files ?</source>
        <translation>Questo file è citato da %1 altri file.
Eliminare tutti i file?</translation>
    </message>
    <message>
        <source>File in use</source>
        <translation>File in uso</translation>
    </message>
    <message>
        <source>%1 is being recorded and cannot be deleted.</source>
        <translation>%1 è in registrazione e non può essere eliminato.</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Seleziona una stazione</translation>
    </message>
    <message>
        <source>Web links</source>
        <translation>Link web</translation>
    </message>
    <message>
        <source>&lt;b&gt;My SIP-number:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Il mio numero SIP:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nuovo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>elimina</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordina</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>elenco stazioni</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Ultimo uso</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Elimina stazione</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>Rimozione di &quot;%1&quot;,
sei sicuro?</translation>
    </message>
    <message>
        <source>Download error</source>
        <translation>Errore di download</translation>
    </message>
    <message>
        <source>Filename error</source>
        <translation>Errore nel nome del file</translation>
    </message>
    <message>
        <source>Can not overwrite local phonebook.
Please rename it on your webserver.</source>
        <translation>Impossibile sovrascrivere la rubrica locale.
Rinominala sul tuo server web.</translation>
    </message>
    <message>
        <source>The answer is larger than a phonebook can be (16 MiB): not loaded.</source>
        <translation>La risposta è più grande di quanto possa essere una rubrica (16 MiB): non caricata.</translation>
    </message>
    <message>
        <source>The phonebook server did not answer within %1 seconds.</source>
        <translation>Il server della rubrica non ha risposto entro %1 secondi.</translation>
    </message>
    <message>
        <source>Phonebook URL</source>
        <translation>URL della rubrica</translation>
    </message>
    <message>
        <source>A phonebook download is still running: try again when it has ended.</source>
        <translation>È ancora in corso un download della rubrica: riprova quando è terminato.</translation>
    </message>
    <message>
        <source>Incorrect Phonebook URL</source>
        <translation>URL della rubrica errato</translation>
    </message>
    <message>
        <source>Phonebook password sent unencrypted (http)</source>
        <translation>Password della rubrica inviata senza cifratura (http)</translation>
    </message>
    <message>
        <source>The phonebook address redirects more than %1 times.</source>
        <translation>L&apos;indirizzo della rubrica reindirizza più di %1 volte.</translation>
    </message>
    <message>
        <source>The phonebook server redirects to no usable address.</source>
        <translation>Il server della rubrica reindirizza a un indirizzo non utilizzabile.</translation>
    </message>
    <message>
        <source>No station found in %1.</source>
        <translation>Nessuna stazione trovata in %1.</translation>
    </message>
    <message>
        <source>%1 phonebooks are open: remove one to load another.</source>
        <translation>Sono aperte %1 rubriche: rimuovine una per caricarne un&apos;altra.</translation>
    </message>
    <message>
        <source>Station not saved</source>
        <translation>Stazione non salvata</translation>
    </message>
    <message>
        <source>The station &quot;%1&quot; was not saved to %2: %3.</source>
        <translation>La stazione &quot;%1&quot; non è stata salvata in %2: %3.</translation>
    </message>
    <message>
        <source>The phonebook download made no progress for %1 seconds: given up.</source>
        <translation>Il download della rubrica non è avanzato per %1 secondi: interrotto.</translation>
    </message>
    <message>
        <source>The phonebook %1 could not be downloaded.</source>
        <translation>Impossibile scaricare la rubrica %1.</translation>
    </message>
    <message>
        <source>Station not added</source>
        <translation>Stazione non aggiunta</translation>
    </message>
    <message>
        <source>The link&apos;s codec %1 cannot be used: the station &quot;%2&quot; is not added.</source>
        <translation>Il codec %1 del link non è utilizzabile: la stazione &quot;%2&quot; non viene aggiunta.</translation>
    </message>
    <message>
        <source>The station &quot;%1&quot; is not added: the phonebook &quot;%2&quot; is full.
A phonebook lists at most %3 stations.</source>
        <translation>La stazione &quot;%1&quot; non viene aggiunta: la rubrica &quot;%2&quot; è piena.
Una rubrica elenca al massimo %3 stazioni.</translation>
    </message>
    <message>
        <source>Too many stations</source>
        <translation>Troppe stazioni</translation>
    </message>
    <message>
        <source>%1 holds %2 stations.
The station list shows only %3 of them; the others stay in the file.</source>
        <translation>%1 contiene %2 stazioni.
L&apos;elenco stazioni ne mostra solo %3; le altre restano nel file.</translation>
    </message>
    <message>
        <source>Station names shortened</source>
        <translation>Nomi di stazione abbreviati</translation>
    </message>
    <message>
        <source>Station names in %1 are longer than 255 bytes (%2 of them).
The station list shows them shortened to fit.</source>
        <translation>Alcuni nomi di stazione in %1 superano i 255 byte (%2).
L&apos;elenco delle stazioni li mostra abbreviati.</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Modifica</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Rimuovi</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Aggiorna</translation>
    </message>
</context>
<context>
    <name>choosevideoio</name>
    <message>
        <source>Choose Video</source>
        <translation>Scegli video</translation>
    </message>
    <message>
        <source>Input Driver</source>
        <translation>Driver di ingresso</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Blackmagic</source>
        <translation>Blackmagic</translation>
    </message>
    <message>
        <source>video input list</source>
        <translation>elenco ingressi video</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Ingresso</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Risoluzione</translation>
    </message>
    <message>
        <source>resolution selection</source>
        <translation>selezione risoluzione</translation>
    </message>
    <message>
        <source>fps</source>
        <translation>fps</translation>
    </message>
    <message>
        <source>framerate selection</source>
        <translation>selezione frame rate</translation>
    </message>
    <message>
        <source>Output Driver</source>
        <translation>Driver di uscita</translation>
    </message>
    <message>
        <source>video output list</source>
        <translation>elenco uscite video</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Uscita</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>A newer version of Zuvo Live is available: 1.1.7
Do you want to quit Zuvo Live and download this latest version ?
After downloading you can install Zuvo Live over the old one.
Version history:</source>
        <translation>È disponibile una versione più recente di Zuvo Live: 1.1.7
Vuoi chiudere Zuvo Live e scaricare quest&apos;ultima versione?
Dopo il download puoi installare Zuvo Live sopra la versione precedente.
Cronologia delle versioni:</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>elenco cronologia</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Scarica</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Salta questa versione</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>After downloading, just install the new version over the old one.</source>
        <translation>Dopo il download, installa semplicemente la nuova versione sopra la precedente.</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>È disponibile una versione più recente di %1: %2
%3
Cronologia delle versioni dalla tua versione %4:</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>È disponibile una versione più recente di %1: %2
Cronologia delle versioni dalla tua versione %3:</translation>
    </message>
    <message>
        <source>The update server&apos;s answer is larger than a versions file can be (16 MiB): not read.</source>
        <translation>La risposta del server degli aggiornamenti è più grande di quanto possa essere un file delle versioni (16 MiB): non letta.</translation>
    </message>
</context>
<context>
    <name>uploadAFT</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogo</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Cronologia</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nome file</translation>
    </message>
    <message>
        <source>RA-Zieltabelle</source>
        <translation>Tabella di destinazione RA</translation>
    </message>
    <message>
        <source>Titel</source>
        <translation>Titolo</translation>
    </message>
    <message>
        <source>Beitragstyp</source>
        <translation>Tipo di servizio</translation>
    </message>
    <message>
        <source>Themenkennung</source>
        <translation>Codice argomento</translation>
    </message>
    <message>
        <source>Quelle</source>
        <translation>Fonte</translation>
    </message>
    <message>
        <source>Informat</source>
        <translation>Informat</translation>
    </message>
    <message>
        <source>Aufnahmeort</source>
        <translation>Luogo di registrazione</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Priorità</translation>
    </message>
    <message>
        <source>Ressort</source>
        <translation>Redazione</translation>
    </message>
    <message>
        <source>Bearbeiter</source>
        <translation>Redattore</translation>
    </message>
    <message>
        <source>Rechteinhaber</source>
        <translation>Titolare dei diritti</translation>
    </message>
    <message>
        <source>Kommentar</source>
        <translation>Commento</translation>
    </message>
    <message>
        <source>Audiocodec</source>
        <translation>Codec audio</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>file name</source>
        <translation>nome file</translation>
    </message>
    <message>
        <source>title</source>
        <translation>titolo</translation>
    </message>
    <message>
        <source>quelle</source>
        <translation>fonte</translation>
    </message>
    <message>
        <source>informat</source>
        <translation>informat</translation>
    </message>
    <message>
        <source>aufnahme ort</source>
        <translation>luogo di registrazione</translation>
    </message>
    <message>
        <source>bearbeiter</source>
        <translation>redattore</translation>
    </message>
    <message>
        <source>rechteinhaber</source>
        <translation>titolare dei diritti</translation>
    </message>
    <message>
        <source>kommentar</source>
        <translation>commento</translation>
    </message>
    <message>
        <source>replicators</source>
        <translation>replicatori</translation>
    </message>
    <message>
        <source>VSat</source>
        <translation>VSat</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titolo</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Ora</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Stato</translation>
    </message>
    <message>
        <source>Can not log in</source>
        <translation>Impossibile accedere</translation>
    </message>
    <message>
        <source>File loaded</source>
        <translation>File caricato</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Interrotto</translation>
    </message>
    <message>
        <source>SSL certificate error:
</source>
        <translation>Errore del certificato SSL:
</translation>
    </message>
    <message>
        <source>Logged in</source>
        <translation>Accesso eseguito</translation>
    </message>
    <message>
        <source>Can not get transaction ID</source>
        <translation>Impossibile ottenere l&apos;ID della transazione</translation>
    </message>
    <message>
        <source>Registering upload</source>
        <translation>Registrazione del caricamento</translation>
    </message>
    <message>
        <source>Error at registering upload</source>
        <translation>Errore nella registrazione del caricamento</translation>
    </message>
    <message>
        <source>Ready !</source>
        <translation>Fatto!</translation>
    </message>
    <message>
        <source>Getting history...</source>
        <translation>Recupero cronologia...</translation>
    </message>
</context>
<context>
    <name>uploadDIRA</name>
    <message>
        <source>DIRA upload</source>
        <translation>Caricamento DIRA</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nome file</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titolo</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descrizione</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Note</translation>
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
        <translation>Destinazioni</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Last change</source>
        <translation>Ultima modifica</translation>
    </message>
    <message>
        <source>Upload status</source>
        <translation>Stato del caricamento</translation>
    </message>
    <message>
        <source>Creating box...</source>
        <translation>Creazione box...</translation>
    </message>
    <message>
        <source>Error at creating box</source>
        <translation>Errore nella creazione della box</translation>
    </message>
    <message>
        <source>Send file metadata...</source>
        <translation>Invio metadati del file...</translation>
    </message>
    <message>
        <source>Error at post file metadata</source>
        <translation>Errore nell&apos;invio dei metadati del file</translation>
    </message>
    <message>
        <source>Error at uploading</source>
        <translation>Errore durante il caricamento</translation>
    </message>
    <message>
        <source>Finishing upload...</source>
        <translation>Completamento del caricamento...</translation>
    </message>
    <message>
        <source>Ready !</source>
        <translation>Fatto!</translation>
    </message>
    <message>
        <source>Error at finishing box</source>
        <translation>Errore nella chiusura della box</translation>
    </message>
    <message>
        <source>Getting history...</source>
        <translation>Recupero cronologia...</translation>
    </message>
    <message>
        <source>Error at history:%1, status:%2</source>
        <translation>Errore nella cronologia: %1, stato: %2</translation>
    </message>
    <message>
        <source>Error at getting destinations:%1, status:%2</source>
        <translation>Errore nel recupero delle destinazioni: %1, stato: %2</translation>
    </message>
    <message>
        <source>, default</source>
        <translation>, predefinito</translation>
    </message>
</context>
<context>
    <name>uploadFT</name>
    <message>
        <source>Story upload</source>
        <translation>Invio servizio</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Servizio</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Cronologia</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titolo</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Luogo</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Commenti</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Percorso</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>File</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Stato</translation>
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
        <translation>Immagine</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Testo</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Altro</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Interrompi</translation>
    </message>
    <message>
        <source>Plain HTTP</source>
        <translation>HTTP non cifrato</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Cancella cronologia</translation>
    </message>
    <message>
        <source>Warning: the story service is reached without encryption</source>
        <translation>Attenzione: il servizio di invio è raggiunto senza cifratura</translation>
    </message>
    <message>
        <source>Warning: Plain HTTP sends the files and the transfer token without encryption</source>
        <translation>Attenzione: HTTP non cifrato invia i file e il token di trasferimento in chiaro</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>Reinvia</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Invia</translation>
    </message>
    <message>
        <source>File added</source>
        <translation>File aggiunto</translation>
    </message>
    <message>
        <source>Error: File %1 is empty</source>
        <translation>Errore: il file %1 è vuoto</translation>
    </message>
    <message>
        <source>Error: transmission of executable not supported</source>
        <translation>Errore: l&apos;invio di eseguibili non è supportato</translation>
    </message>
    <message>
        <source>Select Audio to Add</source>
        <translation>Seleziona audio da aggiungere</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.bwf *.lpl *.mus *.mp3);Playlist (*.lpl);Any (*.*)</source>
        <translation>File audio (*.wav *.bwf *.lpl *.mus *.mp3);Playlist (*.lpl);Tutti (*.*)</translation>
    </message>
    <message>
        <source>Select Video to Add</source>
        <translation>Seleziona video da aggiungere</translation>
    </message>
    <message>
        <source>Video files (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Any (*.*)</source>
        <translation>File video (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Tutti (*.*)</translation>
    </message>
    <message>
        <source>Select Image to Add</source>
        <translation>Seleziona immagine da aggiungere</translation>
    </message>
    <message>
        <source>Image files (*.png *.gif *.jpg *.bmp *.tiff);Any (*.*)</source>
        <translation>File immagine (*.png *.gif *.jpg *.bmp *.tiff);Tutti (*.*)</translation>
    </message>
    <message>
        <source>Select Text File to Add</source>
        <translation>Seleziona file di testo da aggiungere</translation>
    </message>
    <message>
        <source>Text Files (*.txt *.doc *.docx *.odt *.pdf);Any (*.*)</source>
        <translation>File di testo (*.txt *.doc *.docx *.odt *.pdf);Tutti (*.*)</translation>
    </message>
    <message>
        <source>Select File to Add</source>
        <translation>Seleziona file da aggiungere</translation>
    </message>
    <message>
        <source>Any (*.*)</source>
        <translation>Tutti (*.*)</translation>
    </message>
    <message>
        <source>%1 GB used / %2 GB remaining</source>
        <translation>%1 GB usati / %2 GB disponibili</translation>
    </message>
    <message>
        <source>Transfer stopped by user</source>
        <translation>Trasferimento interrotto dall&apos;utente</translation>
    </message>
    <message>
        <source>Error: Trying again in %1 seconds</source>
        <translation>Errore: nuovo tentativo tra %1 secondi</translation>
    </message>
    <message>
        <source>Story Cancelled</source>
        <translation>Servizio annullato</translation>
    </message>
    <message>
        <source>SSL certificate Error</source>
        <translation>Errore del certificato SSL</translation>
    </message>
    <message>
        <source>Error at upload request, Server replied: %1</source>
        <translation>Errore nella richiesta di caricamento, il server ha risposto: %1</translation>
    </message>
    <message>
        <source>Invalid Response</source>
        <translation>Risposta non valida</translation>
    </message>
    <message>
        <source>Error at upload, Server replied: %1</source>
        <translation>Errore durante il caricamento, il server ha risposto: %1</translation>
    </message>
    <message>
        <source>Ready, Story sent successfully</source>
        <translation>Fatto, servizio inviato correttamente</translation>
    </message>
    <message>
        <source>Error at LRA list request, Server replied: %1</source>
        <translation>Errore nella richiesta dell&apos;elenco LRA, il server ha risposto: %1</translation>
    </message>
    <message>
        <source>LRA list empty response</source>
        <translation>Elenco LRA: risposta vuota</translation>
    </message>
    <message>
        <source>LRA list read error</source>
        <translation>Elenco LRA: errore di lettura</translation>
    </message>
    <message>
        <source>Try Resend</source>
        <translation>Prova a reinviare</translation>
    </message>
    <message>
        <source>Meta data retrieved from story %1</source>
        <translation>Metadati recuperati dal servizio %1</translation>
    </message>
    <message>
        <source>Answer too long</source>
        <translation>Risposta troppo lunga</translation>
    </message>
</context>
<context>
    <name>x264thread</name>
    <message>
        <source>x264thread enqueued %1</source>
        <translation>x264thread: %1 in coda</translation>
    </message>
    <message>
        <source>Cannot allocate buffer</source>
        <translation>Impossibile allocare il buffer</translation>
    </message>
    <message>
        <source>Queue too large to catch up</source>
        <translation>Coda troppo lunga per recuperare</translation>
    </message>
</context>
<context>
    <name>xplatform</name>
    <message>
        <source>Incoming call from:
</source>
        <translation>Chiamata in arrivo da:
</translation>
    </message>
</context>
</TS>
