# Translations: source -> (de, es, fr, it, nl, pt).
# Terms kept from the earlier translations: station = Station / estación /
# station / stazione / station / estação; phonebook = Telefonbuch / agenda /
# annuaire / rubrica / telefoonboek / agenda; transmit = senden / transmitir /
# émettre / trasmettere / zenden / transmitir; cue = Vorhören / escucha previa /
# pré-écoute / preascolto / voorbeluisteren / pré-escuta; story = Beitrag /
# noticia / sujet / servizio / item / matéria. Portuguese is European.
TABLE = {}
CTX = {}

def T(src, de, es, fr, it, nl, pt):
    assert src not in TABLE, src
    TABLE[src] = (de, es, fr, it, nl, pt)

def C(ctx, src, de, es, fr, it, nl, pt):
    CTX[(ctx, src)] = (de, es, fr, it, nl, pt)

# Product names, shortcuts, numbers and units: the same in every language.
KEEP = {
    "Zuvo Live", "PushButton", "50:00", "-20dB", "00:00:00", "ZUVO LIVE SE",
    "L", "E", "AFT", "U", "FTP", "F", "FT", "T", "Scotty", "STORY", "S", "A", "V",
    "CUE", "SIP", "ZUVO", "ZUVO EDIT", "ASIO", "Blackmagic", "URL", "ms", "fps",
    "ZUVO LIVE Streaming Essentials V %1", "\u00a9 2026 Morvansquellith",
    "Log", "dB Log", "stun", "Clear Mode",
    " 320 x 240   4:3", " 640 x 480   4:3", " 720 x 480   3:2", " 800 x 600   4:3",
    " 960 x 720   4:3", "1024 x 576  16:9", "1280 x 720  16:9", "1920 x 1080 16:9",
    " 256 Kb", " 512 Kb", "1000 Kb", "2000 Kb", "4000 Kb",
    " 100 ms", " 200 ms", " 300 ms", " 400 ms", " 500 ms", " 600 ms", " 700 ms",
    " 800 ms", " 900 ms", "1000 ms", "15 fps", "20 fps", "24 fps", "30 fps",
}

# --- common buttons and words -------------------------------------------------
T("Ok", "Ok", "Aceptar", "OK", "OK", "OK", "OK")
T("Cancel", "Abbrechen", "Cancelar", "Annuler", "Annulla", "Annuleren", "Cancelar")
T("Remove", "Entfernen", "Quitar", "Retirer", "Rimuovi", "Verwijderen", "Remover")
T("Done", "Fertig", "Listo", "Terminé", "Fatto", "Klaar", "Concluído")
T("Exit", "Beenden", "Salir", "Quitter", "Esci", "Afsluiten", "Sair")
C("uploadFT", "Exit", "Schließen", "Cerrar", "Fermer", "Chiudi", "Sluiten", "Fechar")
T("File", "Datei", "Archivo", "Fichier", "File", "Bestand", "Ficheiro")
T("Files", "Dateien", "Archivos", "Fichiers", "File", "Bestanden", "Ficheiros")
T("Error", "Fehler", "Error", "Erreur", "Errore", "Fout", "Erro")
T("Default", "Standard", "Predeterminado", "Par défaut", "Predefinito", "Standaard", "Predefinido")
T("Default (%1)", "Standard (%1)", "Predeterminado (%1)", "Par défaut (%1)", "Predefinito (%1)", "Standaard (%1)", "Predefinido (%1)")
T("Default (%1x%2)", "Standard (%1x%2)", "Predeterminado (%1x%2)", "Par défaut (%1x%2)", "Predefinito (%1x%2)", "Standaard (%1x%2)", "Predefinido (%1x%2)")
T("Send", "Senden", "Enviar", "Envoyer", "Invia", "Verzenden", "Enviar")
T("Stop", "Stopp", "Detener", "Arrêter", "Interrompi", "Stoppen", "Parar")
T("Presence", "Präsenz", "Presencia", "Présence", "Presenza", "Aanwezigheid", "Presença")
T("Audio Editor", "Audio-Editor", "Editor de audio", "Éditeur audio", "Editor audio", "Audio-editor", "Editor de áudio")
T("Play from... press me", "Abspielen von... hier drücken", "Reproducir desde... púlsame", "Lire depuis... appuyez", "Riproduci da... premimi", "Afspelen van... druk hier", "Reproduzir de... carrega aqui")
T("Button Guard", "Tastenschutz", "Protección de botones", "Protection des boutons", "Protezione pulsanti", "Knopbeveiliging", "Proteção de botões")
T("Video", "Video", "Vídeo", "Vidéo", "Video", "Video", "Vídeo")
T("Audio", "Audio", "Audio", "Audio", "Audio", "Audio", "Áudio")
T("Camera", "Kamera", "Cámara", "Caméra", "Telecamera", "Camera", "Câmara")
T("Language", "Sprache", "Idioma", "Langue", "Lingua", "Taal", "Idioma")
T("Story", "Beitrag", "Noticia", "Sujet", "Servizio", "Item", "Matéria")
T("Upload", "Upload", "Subida", "Envoi", "Caricamento", "Uploaden", "Envio")
T("Input", "Eingang", "Entrada", "Entrée", "Ingresso", "Ingang", "Entrada")
T("Output", "Ausgang", "Salida", "Sortie", "Uscita", "Uitgang", "Saída")
T("Restore", "Wiederherstellen", "Restaurar", "Restaurer", "Ripristina", "Herstellen", "Restaurar")
T("Backup", "Sichern", "Copia de seguridad", "Sauvegarder", "Backup", "Back-up maken", "Cópia de segurança")
T("No configuration available", "Keine Konfiguration verfügbar", "No hay configuración disponible", "Aucune configuration disponible", "Nessuna configurazione disponibile", "Geen configuratie beschikbaar", "Nenhuma configuração disponível")

# labels of the station editor, the options and the FTP upload (lower case as in the source)
T("name", "Name", "nombre", "nom", "nome", "naam", "nome")
T("user", "Benutzer", "usuario", "utilisateur", "utente", "gebruiker", "utilizador")
T("password", "Passwort", "contraseña", "mot de passe", "password", "wachtwoord", "palavra-passe")
T("server", "Server", "servidor", "serveur", "server", "server", "servidor")
T("port", "Port", "puerto", "port", "porta", "poort", "porta")
T("reporter", "Reporter", "periodista", "journaliste", "giornalista", "verslaggever", "repórter")
T("organisation", "Organisation", "organización", "organisation", "organizzazione", "organisatie", "organização")
T("description", "Beschreibung", "descripción", "description", "descrizione", "beschrijving", "descrição")
T("bitrate", "Bitrate", "tasa de bits", "débit", "bitrate", "bitrate", "taxa de bits")
T("codec", "Codec", "códec", "codec", "codec", "codec", "codec")

# --- BackupArchive -------------------------------------------------------------
T("Cannot create archive %1", "Archiv %1 kann nicht angelegt werden", "No se puede crear el archivo comprimido %1", "Impossible de créer l'archive %1", "Impossibile creare l'archivio %1", "Kan archief %1 niet aanmaken", "Não é possível criar o arquivo %1")
T("Cannot backup settings to %1", "Einstellungen können nicht in %1 gesichert werden", "No se puede hacer copia de seguridad de la configuración en %1", "Impossible de sauvegarder les paramètres dans %1", "Impossibile salvare le impostazioni in %1", "Kan geen back-up van de instellingen maken in %1", "Não é possível fazer cópia de segurança das definições para %1")
T("Cannot create settings %1", "Einstellungsdatei %1 kann nicht angelegt werden", "No se puede crear el archivo de configuración %1", "Impossible de créer le fichier de paramètres %1", "Impossibile creare il file delle impostazioni %1", "Kan instellingenbestand %1 niet aanmaken", "Não é possível criar o ficheiro de definições %1")
T("Cannot backup %1", "%1 kann nicht gesichert werden", "No se puede hacer copia de seguridad de %1", "Impossible de sauvegarder %1", "Impossibile eseguire il backup di %1", "Kan geen back-up maken van %1", "Não é possível fazer cópia de segurança de %1")
T("Cannot close the archive", "Das Archiv kann nicht geschlossen werden", "No se puede cerrar el archivo comprimido", "Impossible de fermer l'archive", "Impossibile chiudere l'archivio", "Kan het archief niet sluiten", "Não é possível fechar o arquivo")
T("Archive error %1, ", "Archivfehler %1, ", "Error de archivo comprimido %1, ", "Erreur d'archive %1, ", "Errore archivio %1, ", "Archieffout %1, ", "Erro de arquivo %1, ")
T("No Files in the archive !?", "Keine Dateien im Archiv!?", "¡No hay archivos en el archivo comprimido!", "Aucun fichier dans l'archive !?", "Nessun file nell'archivio!?", "Geen bestanden in het archief!?", "Nenhum ficheiro no arquivo!?")
T("Not a zuvo backup archive !", "Kein ZUVO-Sicherungsarchiv!", "¡No es un archivo de copia de seguridad de ZUVO!", "Ce n'est pas une archive de sauvegarde ZUVO !", "Non è un archivio di backup ZUVO!", "Geen ZUVO-back-uparchief!", "Não é um arquivo de cópia de segurança ZUVO!")
T("Corrupt zip archive", "Beschädigtes ZIP-Archiv", "Archivo ZIP dañado", "Archive ZIP corrompue", "Archivio ZIP danneggiato", "Beschadigd ZIP-archief", "Arquivo ZIP danificado")
T("Cannot restore settings from %1", "Einstellungen aus %1 können nicht wiederhergestellt werden", "No se puede restaurar la configuración desde %1", "Impossible de restaurer les paramètres depuis %1", "Impossibile ripristinare le impostazioni da %1", "Kan de instellingen niet herstellen uit %1", "Não é possível restaurar as definições de %1")

# --- ChooseURL -----------------------------------------------------------------
T("Add phonebook from the internet", "Telefonbuch aus dem Internet hinzufügen", "Añadir agenda desde internet", "Ajouter un annuaire depuis Internet", "Aggiungi rubrica da internet", "Telefoonboek van internet toevoegen", "Adicionar agenda da internet")
T("url", "URL", "URL", "URL", "URL", "URL", "URL")

# --- Edit ----------------------------------------------------------------------
T("Fade In", "Einblenden", "Fundido de entrada", "Fondu en entrée", "Dissolvenza in entrata", "Fade-in", "Aparecimento gradual")
T("Fade Out", "Ausblenden", "Fundido de salida", "Fondu en sortie", "Dissolvenza in uscita", "Fade-out", "Desvanecimento gradual")
T("Cut", "Ausschneiden", "Cortar", "Couper", "Taglia", "Knippen", "Cortar")
T("Copy", "Kopieren", "Copiar", "Copier", "Copia", "Kopiëren", "Copiar")
T("Insert", "Einfügen", "Insertar", "Insérer", "Inserisci", "Invoegen", "Inserir")
T("Delete", "Löschen", "Eliminar", "Supprimer", "Elimina", "Verwijderen", "Eliminar")
T("Crop", "Zuschneiden", "Recortar", "Rogner", "Ritaglia", "Bijsnijden", "Recortar")
T("Revert", "Zurücksetzen", "Revertir", "Restaurer", "Ripristina", "Terugzetten", "Reverter")
T("to original file", "auf die Originaldatei", "al archivo original", "le fichier d'origine", "al file originale", "naar het originele bestand", "para o ficheiro original")
T("Undo (%1)", "Rückgängig (%1)", "Deshacer (%1)", "Annuler (%1)", "Annulla (%1)", "Ongedaan maken (%1)", "Anular (%1)")
T("Redo (%1)", "Wiederholen (%1)", "Rehacer (%1)", "Rétablir (%1)", "Ripeti (%1)", "Opnieuw (%1)", "Refazer (%1)")
T("The edit could not be made: a work file could not be written (is the disk full?).\nThe file is unchanged.",
  "Die Bearbeitung war nicht möglich: Eine Arbeitsdatei konnte nicht geschrieben werden (ist der Datenträger voll?).\nDie Datei ist unverändert.",
  "No se pudo realizar la edición: no se pudo escribir un archivo de trabajo (¿está lleno el disco?).\nEl archivo no ha cambiado.",
  "La modification n'a pas pu être faite : un fichier de travail n'a pas pu être écrit (le disque est-il plein ?).\nLe fichier est inchangé.",
  "Impossibile eseguire la modifica: non è stato possibile scrivere un file di lavoro (il disco è pieno?).\nIl file non è stato modificato.",
  "De bewerking kon niet worden uitgevoerd: een werkbestand kon niet worden geschreven (is de schijf vol?).\nHet bestand is ongewijzigd.",
  "Não foi possível fazer a edição: não foi possível escrever um ficheiro de trabalho (o disco está cheio?).\nO ficheiro não foi alterado.")
T("This file is being recorded. It can be edited when the recording has ended.",
  "Diese Datei wird gerade aufgenommen. Sie kann bearbeitet werden, wenn die Aufnahme beendet ist.",
  "Este archivo se está grabando. Se podrá editar cuando termine la grabación.",
  "Ce fichier est en cours d'enregistrement. Il pourra être modifié une fois l'enregistrement terminé.",
  "Questo file è in registrazione. Potrà essere modificato al termine della registrazione.",
  "Dit bestand wordt opgenomen. Het kan worden bewerkt zodra de opname is beëindigd.",
  "Este ficheiro está a ser gravado. Poderá ser editado quando a gravação terminar.")

# --- FTransfer -----------------------------------------------------------------
T("Cancelled", "Abgebrochen", "Cancelado", "Annulé", "Annullato", "Geannuleerd", "Cancelado")
T("! Read Error", "! Lesefehler", "! Error de lectura", "! Erreur de lecture", "! Errore di lettura", "! Leesfout", "! Erro de leitura")
T("Sending: %1", "Wird gesendet: %1", "Enviando: %1", "Envoi : %1", "Invio: %1", "Verzenden: %1", "A enviar: %1")
T("Sending: MetaData", "Wird gesendet: Metadaten", "Enviando: metadatos", "Envoi : métadonnées", "Invio: metadati", "Verzenden: metadata", "A enviar: metadados")
T("Ready, Files Send Successfully", "Fertig, Dateien erfolgreich gesendet", "Listo, archivos enviados correctamente", "Terminé, fichiers envoyés avec succès", "Fatto, file inviati correttamente", "Klaar, bestanden verzonden", "Concluído, ficheiros enviados com êxito")
T("Creating File: ", "Datei wird angelegt: ", "Creando archivo: ", "Création du fichier : ", "Creazione file: ", "Bestand aanmaken: ", "A criar o ficheiro: ")

# --- LiveBase ------------------------------------------------------------------
T("Can not load playlist", "Wiedergabeliste kann nicht geladen werden", "No se puede cargar la lista de reproducción", "Impossible de charger la liste de lecture", "Impossibile caricare la playlist", "Kan de afspeellijst niet laden", "Não é possível carregar a lista de reprodução")
T("Maybe a referred file doesn't exist?", "Vielleicht fehlt eine darin genannte Datei?", "¿Quizá falta un archivo al que hace referencia?", "Un fichier référencé est peut-être absent ?", "Forse manca un file a cui fa riferimento?", "Misschien ontbreekt een bestand waarnaar verwezen wordt?", "Talvez falte um ficheiro referido?")
T("Can not load file", "Datei kann nicht geladen werden", "No se puede cargar el archivo", "Impossible de charger le fichier", "Impossibile caricare il file", "Kan het bestand niet laden", "Não é possível carregar o ficheiro")
T("Only 16, 24 or 32-bit files allowed.", "Nur Dateien mit 16, 24 oder 32 Bit erlaubt.", "Solo se admiten archivos de 16, 24 o 32 bits.", "Seuls les fichiers 16, 24 ou 32 bits sont acceptés.", "Sono ammessi solo file a 16, 24 o 32 bit.", "Alleen bestanden van 16, 24 of 32 bit toegestaan.", "Só são permitidos ficheiros de 16, 24 ou 32 bits.")
T("Error\nA file for recording can not be created at this location:\n",
  "Fehler\nAn diesem Ort kann keine Aufnahmedatei angelegt werden:\n",
  "Error\nNo se puede crear un archivo de grabación en esta ubicación:\n",
  "Erreur\nImpossible de créer un fichier d'enregistrement à cet emplacement :\n",
  "Errore\nImpossibile creare un file di registrazione in questa posizione:\n",
  "Fout\nOp deze locatie kan geen opnamebestand worden aangemaakt:\n",
  "Erro\nNão é possível criar um ficheiro de gravação neste local:\n")
T("\nPlease create new recordings in your Music folder.",
  "\nBitte legen Sie neue Aufnahmen in Ihrem Musik-Ordner an.",
  "\nCree las nuevas grabaciones en su carpeta Música.",
  "\nVeuillez créer les nouveaux enregistrements dans votre dossier Musique.",
  "\nCrea le nuove registrazioni nella cartella Musica.",
  "\nMaak nieuwe opnamen aan in uw map Muziek.",
  "\nCrie as novas gravações na sua pasta Música.")
T("Audio Disconnected", "Audio getrennt", "Audio desconectado", "Audio déconnecté", "Audio scollegato", "Audio losgekoppeld", "Áudio desligado")
T("The used audio input device is disconnected", "Das verwendete Audio-Eingangsgerät ist getrennt", "El dispositivo de entrada de audio en uso se ha desconectado", "Le périphérique d'entrée audio utilisé est déconnecté", "Il dispositivo di ingresso audio in uso è scollegato", "Het gebruikte audio-ingangsapparaat is losgekoppeld", "O dispositivo de entrada de áudio em uso foi desligado")
T("The used audio output device is disconnected", "Das verwendete Audio-Ausgangsgerät ist getrennt", "El dispositivo de salida de audio en uso se ha desconectado", "Le périphérique de sortie audio utilisé est déconnecté", "Il dispositivo di uscita audio in uso è scollegato", "Het gebruikte audio-uitgangsapparaat is losgekoppeld", "O dispositivo de saída de áudio em uso foi desligado")
T("This will stop the Live Stream.\n\nDisconnect ?",
  "Damit wird der Live-Stream beendet.\n\nTrennen?",
  "Esto detendrá la emisión en directo.\n\n¿Desconectar?",
  "Cela va arrêter le flux en direct.\n\nDéconnecter ?",
  "Questo interromperà lo stream live.\n\nDisconnettere?",
  "Hiermee stopt de livestream.\n\nVerbinding verbreken?",
  "Isto vai parar a emissão em direto.\n\nDesligar?")

# --- LiveWindow ----------------------------------------------------------------
T("Headphone level\n%1 dB", "Kopfhörerpegel\n%1 dB", "Nivel de auriculares\n%1 dB", "Niveau du casque\n%1 dB", "Livello cuffie\n%1 dB", "Hoofdtelefoonniveau\n%1 dB", "Nível dos auscultadores\n%1 dB")
T("Mic level\n-oo dB", "Mikrofonpegel\n-oo dB", "Nivel de micro\n-oo dB", "Niveau micro\n-oo dB", "Livello microfono\n-oo dB", "Microfoonniveau\n-oo dB", "Nível do microfone\n-oo dB")
T("Mic level\n%1 dB", "Mikrofonpegel\n%1 dB", "Nivel de micro\n%1 dB", "Niveau micro\n%1 dB", "Livello microfono\n%1 dB", "Microfoonniveau\n%1 dB", "Nível do microfone\n%1 dB")
T("Mic Mute On/Off", "Mikro stumm ein/aus", "Silenciar micro sí/no", "Micro muet marche/arrêt", "Micro muto on/off", "Microfoon dempen aan/uit", "Silenciar micro ligar/desligar")
T("All supported files (*.wav *.bwf *.lpl);;Audio files (*.wav *.bwf);;Playlist (*.lpl)",
  "Alle unterstützten Dateien (*.wav *.bwf *.lpl);;Audiodateien (*.wav *.bwf);;Wiedergabeliste (*.lpl)",
  "Todos los archivos compatibles (*.wav *.bwf *.lpl);;Archivos de audio (*.wav *.bwf);;Lista de reproducción (*.lpl)",
  "Tous les fichiers pris en charge (*.wav *.bwf *.lpl);;Fichiers audio (*.wav *.bwf);;Liste de lecture (*.lpl)",
  "Tutti i file supportati (*.wav *.bwf *.lpl);;File audio (*.wav *.bwf);;Playlist (*.lpl)",
  "Alle ondersteunde bestanden (*.wav *.bwf *.lpl);;Audiobestanden (*.wav *.bwf);;Afspeellijst (*.lpl)",
  "Todos os ficheiros suportados (*.wav *.bwf *.lpl);;Ficheiros de áudio (*.wav *.bwf);;Lista de reprodução (*.lpl)")
T("Choose a name for your new recordings.", "Wählen Sie einen Namen für Ihre neuen Aufnahmen.", "Elija un nombre para sus nuevas grabaciones.", "Choisissez un nom pour vos nouveaux enregistrements.", "Scegli un nome per le nuove registrazioni.", "Kies een naam voor uw nieuwe opnamen.", "Escolha um nome para as suas novas gravações.")
T("Pincode incorrect", "PIN falsch", "PIN incorrecto", "Code PIN incorrect", "PIN errato", "Pincode onjuist", "PIN incorreto")
T("Transmit warning", "Sendewarnung", "Aviso de transmisión", "Avertissement d'émission", "Avviso di trasmissione", "Zendwaarschuwing", "Aviso de transmissão")
T("There is no codec destination set.\nWaiting for a call...",
  "Es ist kein Codec-Ziel eingestellt.\nWarten auf einen Anruf...",
  "No hay ningún destino de códec configurado.\nEsperando una llamada...",
  "Aucune destination de codec n'est définie.\nEn attente d'un appel...",
  "Nessuna destinazione codec impostata.\nIn attesa di una chiamata...",
  "Er is geen codecbestemming ingesteld.\nWachten op een oproep...",
  "Não está definido nenhum destino de codec.\nA aguardar uma chamada...")
T("Connect error", "Verbindungsfehler", "Error de conexión", "Erreur de connexion", "Errore di connessione", "Verbindingsfout", "Erro de ligação")
T("Mic error", "Mikrofonfehler", "Error de micrófono", "Erreur micro", "Errore microfono", "Microfoonfout", "Erro do microfone")
T("Recording error", "Aufnahmefehler", "Error de grabación", "Erreur d'enregistrement", "Errore di registrazione", "Opnamefout", "Erro de gravação")
T("Wrong user name or password.", "Falscher Benutzername oder falsches Passwort.", "Usuario o contraseña incorrectos.", "Nom d'utilisateur ou mot de passe incorrect.", "Nome utente o password errati.", "Onjuiste gebruikersnaam of onjuist wachtwoord.", "Nome de utilizador ou palavra-passe incorretos.")
T("No answer", "Keine Antwort", "Sin respuesta", "Pas de réponse", "Nessuna risposta", "Geen antwoord", "Sem resposta")
T("Can not connect to:\n", "Keine Verbindung möglich zu:\n", "No se puede conectar con:\n", "Connexion impossible avec :\n", "Impossibile connettersi a:\n", "Kan geen verbinding maken met:\n", "Não é possível ligar a:\n")
T("\nBut that user is not online.", "\nDer Teilnehmer ist aber nicht online.", "\nPero ese usuario no está conectado.", "\nMais cet utilisateur n'est pas en ligne.", "\nMa l'utente non è online.", "\nMaar die gebruiker is niet online.", "\nMas esse utilizador não está online.")
T("\nBut that user cancelled the call.", "\nDer Teilnehmer hat den Anruf aber abgebrochen.", "\nPero ese usuario canceló la llamada.", "\nMais cet utilisateur a annulé l'appel.", "\nMa l'utente ha annullato la chiamata.", "\nMaar die gebruiker heeft de oproep geannuleerd.", "\nMas esse utilizador cancelou a chamada.")
T("\nBut that user is busy.", "\nDer Teilnehmer ist aber besetzt.", "\nPero ese usuario está ocupado.", "\nMais cet utilisateur est occupé.", "\nMa l'utente è occupato.", "\nMaar die gebruiker is in gesprek.", "\nMas esse utilizador está ocupado.")
T("\nBut that user refused the requested format.", "\nDer Teilnehmer hat das angefragte Format aber abgelehnt.", "\nPero ese usuario rechazó el formato solicitado.", "\nMais cet utilisateur a refusé le format demandé.", "\nMa l'utente ha rifiutato il formato richiesto.", "\nMaar die gebruiker heeft het gevraagde formaat geweigerd.", "\nMas esse utilizador recusou o formato pedido.")
T("\nBut that user does not seem to exist.", "\nDen Teilnehmer scheint es aber nicht zu geben.", "\nPero ese usuario no parece existir.", "\nMais cet utilisateur ne semble pas exister.", "\nMa l'utente non sembra esistere.", "\nMaar die gebruiker lijkt niet te bestaan.", "\nMas esse utilizador parece não existir.")
T("Call refused by SIP server.\nMaybe you're not registered ?",
  "Anruf vom SIP-Server abgelehnt.\nSind Sie vielleicht nicht registriert?",
  "Llamada rechazada por el servidor SIP.\n¿Quizá no está registrado?",
  "Appel refusé par le serveur SIP.\nVous n'êtes peut-être pas enregistré ?",
  "Chiamata rifiutata dal server SIP.\nForse non sei registrato?",
  "Oproep geweigerd door de SIP-server.\nMisschien bent u niet geregistreerd?",
  "Chamada recusada pelo servidor SIP.\nTalvez não esteja registado?")
T("Malformed response received.", "Fehlerhafte Antwort empfangen.", "Se recibió una respuesta mal formada.", "Réponse mal formée reçue.", "Ricevuta una risposta non valida.", "Ongeldig antwoord ontvangen.", "Foi recebida uma resposta malformada.")
T("SIP Server down.", "SIP-Server nicht erreichbar.", "Servidor SIP caído.", "Serveur SIP hors service.", "Server SIP non disponibile.", "SIP-server is onbereikbaar.", "Servidor SIP indisponível.")
T("Time out.\nNo input stream anymore.", "Zeitüberschreitung.\nKein Eingangsstream mehr.", "Tiempo agotado.\nYa no llega el flujo de entrada.", "Délai dépassé.\nPlus de flux entrant.", "Timeout.\nNessun flusso in ingresso.", "Time-out.\nGeen inkomende stream meer.", "Tempo esgotado.\nJá não há fluxo de entrada.")
T("SIP Server not known,", "SIP-Server unbekannt,", "Servidor SIP desconocido,", "Serveur SIP inconnu,", "Server SIP sconosciuto,", "SIP-server onbekend,", "Servidor SIP desconhecido,")
T("Tried to call ", "Anrufversuch bei ", "Se intentó llamar a ", "Tentative d'appel vers ", "Tentativo di chiamata a ", "Poging om te bellen naar ", "Tentativa de chamada para ")

# --- MainWindow ----------------------------------------------------------------
T("Cannot find %1 Translation Resource", "Übersetzungsressource nicht gefunden: %1", "No se encuentra el recurso de traducción: %1", "Ressource de traduction introuvable : %1", "Risorsa di traduzione non trovata: %1", "Vertaalbron niet gevonden: %1", "Recurso de tradução não encontrado: %1")
T("Add phonebook from a file", "Telefonbuch aus einer Datei hinzufügen", "Añadir agenda desde un archivo", "Ajouter un annuaire depuis un fichier", "Aggiungi rubrica da file", "Telefoonboek uit een bestand toevoegen", "Adicionar agenda a partir de um ficheiro")
T("csv Files (*.csv)", "CSV-Dateien (*.csv)", "Archivos CSV (*.csv)", "Fichiers CSV (*.csv)", "File CSV (*.csv)", "CSV-bestanden (*.csv)", "Ficheiros CSV (*.csv)")
T("Load PhoneBook", "Telefonbuch laden", "Cargar agenda", "Charger l'annuaire", "Carica rubrica", "Telefoonboek laden", "Carregar agenda")
T("Phone book loaded successfully", "Telefonbuch erfolgreich geladen", "Agenda cargada correctamente", "Annuaire chargé avec succès", "Rubrica caricata correttamente", "Telefoonboek geladen", "Agenda carregada com êxito")
T("Added to station list:\n", "Zur Stationsliste hinzugefügt:\n", "Añadido a la lista de estaciones:\n", "Ajouté à la liste des stations :\n", "Aggiunto all'elenco stazioni:\n", "Toegevoegd aan de stationslijst:\n", "Adicionado à lista de estações:\n")
T("Backup data done", "Datensicherung abgeschlossen", "Copia de seguridad completada", "Sauvegarde des données terminée", "Backup dei dati completato", "Back-up van gegevens voltooid", "Cópia de segurança concluída")
T("Backup data error", "Fehler bei der Datensicherung", "Error en la copia de seguridad", "Erreur de sauvegarde des données", "Errore nel backup dei dati", "Fout bij back-up van gegevens", "Erro na cópia de segurança")
T("All Data Saved to:\n%1", "Alle Daten gesichert in:\n%1", "Todos los datos guardados en:\n%1", "Toutes les données ont été sauvegardées dans :\n%1", "Tutti i dati salvati in:\n%1", "Alle gegevens opgeslagen in:\n%1", "Todos os dados guardados em:\n%1")
T("Restore data", "Daten wiederherstellen", "Restaurar datos", "Restaurer les données", "Ripristina dati", "Gegevens herstellen", "Restaurar dados")
T("Are you sure to restore all data from:\n%1", "Alle Daten wirklich wiederherstellen aus:\n%1", "¿Seguro que desea restaurar todos los datos? Origen:\n%1", "Voulez-vous vraiment restaurer toutes les données depuis :\n%1", "Ripristinare davvero tutti i dati da:\n%1", "Weet u zeker dat u alle gegevens wilt herstellen uit:\n%1", "Tem a certeza de que quer restaurar todos os dados de:\n%1")
T("Restore data error", "Fehler bei der Wiederherstellung", "Error al restaurar los datos", "Erreur de restauration des données", "Errore nel ripristino dei dati", "Fout bij herstellen van gegevens", "Erro ao restaurar os dados")
T("Restore data done", "Wiederherstellung abgeschlossen", "Restauración completada", "Restauration des données terminée", "Ripristino dei dati completato", "Herstellen van gegevens voltooid", "Restauro dos dados concluído")
T("All Data Restored\n\nApplication needs to restart",
  "Alle Daten wiederhergestellt\n\nDas Programm muss neu gestartet werden",
  "Todos los datos restaurados\n\nEs necesario reiniciar la aplicación",
  "Toutes les données ont été restaurées\n\nL'application doit redémarrer",
  "Tutti i dati ripristinati\n\nL'applicazione deve essere riavviata",
  "Alle gegevens hersteld\n\nDe toepassing moet opnieuw starten",
  "Todos os dados restaurados\n\nA aplicação tem de ser reiniciada")

# --- Options -------------------------------------------------------------------
T("Options", "Einstellungen", "Opciones", "Options", "Opzioni", "Opties", "Opções")
T("Defaults", "Voreinstellungen", "Predeterminados", "Valeurs par défaut", "Predefiniti", "Standaard", "Predefinições")
T("Language:", "Sprache:", "Idioma:", "Langue :", "Lingua:", "Taal:", "Idioma:")
T("<b>Phonebook:</b>", "<b>Telefonbuch:</b>", "<b>Agenda:</b>", "<b>Annuaire :</b>", "<b>Rubrica:</b>", "<b>Telefoonboek:</b>", "<b>Agenda:</b>")
T("Reload at startup", "Beim Start neu laden", "Recargar al iniciar", "Recharger au démarrage", "Ricarica all'avvio", "Opnieuw laden bij starten", "Recarregar ao iniciar")
T("Load now", "Jetzt laden", "Cargar ahora", "Charger maintenant", "Carica ora", "Nu laden", "Carregar agora")
T("Default recording location:", "Standard-Aufnahmeort:", "Ubicación predeterminada de grabación:", "Emplacement d'enregistrement par défaut :", "Percorso di registrazione predefinito:", "Standaardlocatie voor opnamen:", "Local de gravação predefinido:")
T("Choose...", "Wählen...", "Elegir...", "Choisir...", "Scegli...", "Kiezen...", "Escolher...")
T("Edit Fade Type:", "Blendentyp im Editor:", "Tipo de fundido (editor):", "Type de fondu (éditeur) :", "Tipo di dissolvenza (editor):", "Fadetype in de editor:", "Tipo de desvanecimento (editor):")
T("Linear", "Linear", "Lineal", "Linéaire", "Lineare", "Lineair", "Linear")
T("Logging level :", "Protokollierungsstufe:", "Nivel de registro:", "Niveau de journalisation :", "Livello di log:", "Logniveau:", "Nível de registo:")
T("OFF", "AUS", "DESACTIVADO", "DÉSACTIVÉ", "DISATTIVATO", "UIT", "DESLIGADO")
T("NORMAL", "NORMAL", "NORMAL", "NORMAL", "NORMALE", "NORMAAL", "NORMAL")
T("DETAILED", "DETAILLIERT", "DETALLADO", "DÉTAILLÉ", "DETTAGLIATO", "GEDETAILLEERD", "DETALHADO")
T("Keep log file:", "Protokolldatei behalten:", "Conservar archivo de registro:", "Conserver le journal :", "Conserva file di log:", "Logbestand bewaren:", "Manter ficheiro de registo:")
T("per Session", "je Sitzung", "por sesión", "par session", "per sessione", "per sessie", "por sessão")
T("per Day", "je Tag", "por día", "par jour", "per giorno", "per dag", "por dia")
T("per 2 Days", "je 2 Tage", "cada 2 días", "tous les 2 jours", "ogni 2 giorni", "per 2 dagen", "a cada 2 dias")
T("per Week", "je Woche", "por semana", "par semaine", "per settimana", "per week", "por semana")
T("per Month", "je Monat", "por mes", "par mois", "per mese", "per maand", "por mês")
T("per Year", "je Jahr", "por año", "par an", "per anno", "per jaar", "por ano")
T("Indefinitely", "Unbegrenzt", "Indefinidamente", "Indéfiniment", "Indefinitamente", "Onbeperkt", "Indefinidamente")
T("Identity", "Identität", "Identidad", "Identité", "Identità", "Identiteit", "Identidade")
T("displayname", "Anzeigename", "nombre visible", "nom affiché", "nome visualizzato", "weergavenaam", "nome a apresentar")
T("SIP over TLS: accept any registrar certificate (the certificate is not checked)",
  "SIP über TLS: jedes Registrar-Zertifikat annehmen (keine Prüfung)",
  "SIP sobre TLS: aceptar cualquier certificado del registrador (sin comprobarlo)",
  "SIP sur TLS : accepter tout certificat du registrar (sans vérification)",
  "SIP su TLS: accetta qualsiasi certificato del registrar (senza verifica)",
  "SIP via TLS: elk registrar-certificaat accepteren (zonder controle)",
  "SIP sobre TLS: aceitar qualquer certificado do registrar (sem verificação)")
T("Refuse SIP calls that do not come through your provider",
  "SIP-Anrufe abweisen, die nicht über Ihren Anbieter kommen",
  "Rechazar las llamadas SIP que no lleguen a través de su proveedor",
  "Refuser les appels SIP qui ne passent pas par votre fournisseur",
  "Rifiuta le chiamate SIP che non arrivano tramite il tuo provider",
  "SIP-oproepen weigeren die niet via uw provider binnenkomen",
  "Recusar chamadas SIP que não chegam através do seu fornecedor")
T("Not through your provider: a direct call",
  "Nicht über Ihren Anbieter: ein direkter Anruf",
  "No a través de su proveedor: una llamada directa",
  "Pas par votre fournisseur : un appel direct",
  "Non tramite il tuo provider: una chiamata diretta",
  "Niet via uw provider: een directe oproep",
  "Não através do seu fornecedor: uma chamada direta")
T("Use extra identities for incoming calls", "Zusätzliche Identitäten für eingehende Anrufe verwenden", "Usar identidades adicionales para llamadas entrantes", "Utiliser des identités supplémentaires pour les appels entrants", "Usa identità aggiuntive per le chiamate in arrivo", "Extra identiteiten gebruiken voor inkomende oproepen", "Usar identidades adicionais para chamadas recebidas")
T("New", "Neu", "Nueva", "Nouvelle", "Nuova", "Nieuw", "Nova")
T("<html><head/><body><p>server<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>Server<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>servidor<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>serveur<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>server<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>server<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>servidor<span style=\" color:#ff0000;\">*</span></p></body></html>")
T("<html><head/><body><p>user<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>Benutzer<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>usuario<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>utilisateur<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>utente<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>gebruiker<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>utilizador<span style=\" color:#ff0000;\">*</span></p></body></html>")
T("<html><head/><body><p>password<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>Passwort<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>contraseña<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>mot de passe<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>password<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>wachtwoord<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>palavra-passe<span style=\" color:#ff0000;\">*</span></p></body></html>")
T("<html><head/><body><p>URL<span style=\" color:#ff0000;\">*</span></p></body></html>",
  *(["<html><head/><body><p>URL<span style=\" color:#ff0000;\">*</span></p></body></html>"] * 6))
T("<html><head/><body><p>Surname<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>Nachname<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>Apellidos<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>Nom<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>Cognome<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>Achternaam<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>Apelido<span style=\" color:#ff0000;\">*</span></p></body></html>")
T("<html><head/><body><p>Telephone<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>Telefon<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>Teléfono<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>Téléphone<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>Telefono<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>Telefoon<span style=\" color:#ff0000;\">*</span></p></body></html>",
  "<html><head/><body><p>Telefone<span style=\" color:#ff0000;\">*</span></p></body></html>")
T("General", "Allgemein", "General", "Général", "Generale", "Algemeen", "Geral")
T("rtp port", "RTP-Port", "puerto RTP", "port RTP", "porta RTP", "RTP-poort", "porta RTP")
T("Use IPV6 when available", "IPv6 verwenden, wenn verfügbar", "Usar IPv6 si está disponible", "Utiliser IPv6 si disponible", "Usa IPv6 se disponibile", "IPv6 gebruiken indien beschikbaar", "Usar IPv6 quando disponível")
T("Auto answer", "Automatisch annehmen", "Respuesta automática", "Réponse automatique", "Risposta automatica", "Automatisch beantwoorden", "Atendimento automático")
T("Framing time out", "Framing-Timeout", "Tiempo de espera de tramas", "Délai de tramage", "Timeout framing", "Framing-time-out", "Tempo limite de tramas")
T("Which stations", "Welche Stationen", "Qué estaciones", "Quelles stations", "Quali stazioni", "Welke stations", "Que estações")
T("New Server", "Neuer Server", "Nuevo servidor", "Nouveau serveur", "Nuovo server", "Nieuwe server", "Novo servidor")
T("Remove Server", "Server entfernen", "Quitar servidor", "Retirer le serveur", "Rimuovi server", "Server verwijderen", "Remover servidor")
T("directory", "Verzeichnis", "directorio", "répertoire", "cartella", "map", "pasta")
T("country code", "Ländercode", "código de país", "code pays", "codice paese", "landcode", "código do país")
T("author", "Autor", "autor", "auteur", "autore", "auteur", "autor")
T("id", "ID", "ID", "ID", "ID", "ID", "ID")
T("Given name", "Vorname", "Nombre", "Prénom", "Nome", "Voornaam", "Nome próprio")
T("Cloud Destination", "Cloud-Ziel", "Destino en la nube", "Destination cloud", "Destinazione cloud", "Cloudbestemming", "Destino na nuvem")
T("FTP Destination", "FTP-Ziel", "Destino FTP", "Destination FTP", "Destinazione FTP", "FTP-bestemming", "Destino FTP")
T("User Data:", "Benutzerdaten:", "Datos de usuario:", "Données utilisateur :", "Dati utente:", "Gebruikersgegevens:", "Dados do utilizador:")
T("Check for updates automatically", "Automatisch nach Updates suchen", "Buscar actualizaciones automáticamente", "Rechercher automatiquement les mises à jour", "Controlla automaticamente gli aggiornamenti", "Automatisch naar updates zoeken", "Procurar atualizações automaticamente")
T("Auto Connect on Startup", "Beim Start automatisch verbinden", "Conectar automáticamente al iniciar", "Connexion automatique au démarrage", "Connessione automatica all'avvio", "Automatisch verbinden bij starten", "Ligar automaticamente ao iniciar")
T("Call forward automatically", "Anrufe automatisch weiterleiten", "Desviar llamadas automáticamente", "Renvoi d'appel automatique", "Inoltro automatico delle chiamate", "Oproepen automatisch doorschakelen", "Reencaminhar chamadas automaticamente")
T("number On", "Nummer ein", "número de activación", "numéro d'activation", "numero di attivazione", "nummer aan", "número de ativação")
T("number Off", "Nummer aus", "número de desactivación", "numéro de désactivation", "numero di disattivazione", "nummer uit", "número de desativação")
T("Auto load recordings for Playing", "Aufnahmen automatisch zum Abspielen laden", "Cargar grabaciones automáticamente para reproducir", "Charger automatiquement les enregistrements pour la lecture", "Carica automaticamente le registrazioni per la riproduzione", "Opnamen automatisch laden om af te spelen", "Carregar gravações automaticamente para reproduzir")
T("Play loaded file in return stream at auto answer",
  "Bei automatischer Annahme geladene Datei im Rückkanal abspielen",
  "Reproducir el archivo cargado en el retorno al responder automáticamente",
  "Lire le fichier chargé dans le flux de retour en réponse automatique",
  "Riproduci il file caricato nel flusso di ritorno con risposta automatica",
  "Geladen bestand afspelen in de retourstream bij automatisch beantwoorden",
  "Reproduzir o ficheiro carregado no fluxo de retorno no atendimento automático")
T("Recording Stream:", "Aufnahme-Stream:", "Flujo de grabación:", "Flux enregistré :", "Flusso di registrazione:", "Opnamestream:", "Fluxo de gravação:")
T("Record return stream", "Rückkanal aufnehmen", "Grabar el retorno", "Enregistrer le flux de retour", "Registra flusso di ritorno", "Retourstream opnemen", "Gravar fluxo de retorno")
T("Microphone Fader as Level Control", "Mikrofonregler als Pegelsteller", "Fader del micrófono como control de nivel", "Fader micro comme réglage de niveau", "Fader microfono come controllo di livello", "Microfoonfader als niveauregeling", "Fader do microfone como controlo de nível")
T("Microphone Fader lock", "Mikrofonregler sperren", "Bloquear fader del micrófono", "Verrouiller le fader micro", "Blocca fader microfono", "Microfoonfader vergrendelen", "Bloquear fader do microfone")
T("Mic Mute instead of Cue", "Mikro stumm statt Vorhören", "Silenciar micro en lugar de escucha previa", "Micro muet au lieu de pré-écoute", "Micro muto invece di preascolto", "Microfoon dempen in plaats van voorbeluisteren", "Silenciar micro em vez de pré-escuta")
T("Display network jitter meters", "Netzwerk-Jitter anzeigen", "Mostrar medidores de jitter de red", "Afficher les indicateurs de gigue réseau", "Mostra indicatori di jitter di rete", "Netwerkjittermeters tonen", "Mostrar medidores de jitter da rede")
T("Large Clock Display", "Große Uhranzeige", "Reloj grande", "Grande horloge", "Orologio grande", "Grote klokweergave", "Relógio grande")
T("Status Light", "Statusleuchte", "Luz de estado", "Voyant d'état", "Spia di stato", "Statuslampje", "Luz de estado")
T("Network interface", "Netzwerkschnittstelle", "Interfaz de red", "Interface réseau", "Interfaccia di rete", "Netwerkinterface", "Interface de rede")
T("Reload remote configuration", "Fernkonfiguration neu laden", "Recargar configuración remota", "Recharger la configuration distante", "Ricarica configurazione remota", "Externe configuratie opnieuw laden", "Recarregar configuração remota")
T("Last loaded:", "Zuletzt geladen:", "Última carga:", "Dernier chargement :", "Ultimo caricamento:", "Laatst geladen:", "Último carregamento:")
T("Last loaded: ", "Zuletzt geladen: ", "Última carga: ", "Dernier chargement : ", "Ultimo caricamento: ", "Laatst geladen: ", "Último carregamento: ")
T("instance name", "Instanzname", "nombre de instancia", "nom d'instance", "nome istanza", "instantienaam", "nome da instância")
T("Show instance name as Group Tag", "Instanzname als Gruppen-Tag zeigen", "Mostrar nombre de instancia como etiqueta de grupo", "Afficher le nom d'instance comme étiquette de groupe", "Mostra nome istanza come tag di gruppo", "Instantienaam tonen als groepslabel", "Mostrar nome da instância como etiqueta de grupo")
T("Show instance name as Window title", "Instanzname als Fenstertitel zeigen", "Mostrar nombre de instancia como título de ventana", "Afficher le nom d'instance comme titre de fenêtre", "Mostra nome istanza come titolo della finestra", "Instantienaam tonen als venstertitel", "Mostrar nome da instância como título da janela")
T("Last 5 Connected", "Die letzten 5 verbundenen", "Últimas 5 conectadas", "5 dernières connectées", "Ultime 5 connesse", "Laatste 5 verbonden", "Últimas 5 ligadas")
T("All", "Alle", "Todas", "Toutes", "Tutte", "Alle", "Todas")
T("System Locale (%1)", "Systemsprache (%1)", "Idioma del sistema (%1)", "Langue du système (%1)", "Lingua di sistema (%1)", "Systeemtaal (%1)", "Idioma do sistema (%1)")
T("Microphone as wav", "Mikrofon als wav", "Micrófono como wav", "Micro en wav", "Microfono come wav", "Microfoon als wav", "Microfone como wav")
T("Mix as wav", "Mischung als wav", "Mezcla como wav", "Mixage en wav", "Mix come wav", "Mix als wav", "Mistura como wav")
T("Return stream as wav", "Rückkanal als wav", "Retorno como wav", "Flux de retour en wav", "Flusso di ritorno come wav", "Retourstream als wav", "Fluxo de retorno como wav")
T("Microphone and Return stream as separate channels", "Mikrofon und Rückkanal als getrennte Kanäle", "Micrófono y retorno en canales separados", "Micro et flux de retour sur des canaux séparés", "Microfono e flusso di ritorno su canali separati", "Microfoon en retourstream als aparte kanalen", "Microfone e fluxo de retorno em canais separados")
T("SIP user", "SIP-Benutzer", "usuario SIP", "utilisateur SIP", "utente SIP", "SIP-gebruiker", "utilizador SIP")
T("SIP password", "SIP-Passwort", "contraseña SIP", "mot de passe SIP", "password SIP", "SIP-wachtwoord", "palavra-passe SIP")
T("ZUVO user", "ZUVO-Benutzer", "usuario ZUVO", "utilisateur ZUVO", "utente ZUVO", "ZUVO-gebruiker", "utilizador ZUVO")
T("ZUVO password", "ZUVO-Passwort", "contraseña ZUVO", "mot de passe ZUVO", "password ZUVO", "ZUVO-wachtwoord", "palavra-passe ZUVO")
T("Phonebook user", "Telefonbuch-Benutzer", "usuario de la agenda", "utilisateur de l'annuaire", "utente rubrica", "telefoonboekgebruiker", "utilizador da agenda")
T("Phonebook password", "Telefonbuch-Passwort", "contraseña de la agenda", "mot de passe de l'annuaire", "password rubrica", "telefoonboekwachtwoord", "palavra-passe da agenda")
T("FTP user", "FTP-Benutzer", "usuario FTP", "utilisateur FTP", "utente FTP", "FTP-gebruiker", "utilizador FTP")
T("FTP password", "FTP-Passwort", "contraseña FTP", "mot de passe FTP", "password FTP", "FTP-wachtwoord", "palavra-passe FTP")
T("Extra identity user", "Benutzer der Zusatzidentität", "usuario de la identidad adicional", "utilisateur de l'identité supplémentaire", "utente dell'identità aggiuntiva", "gebruiker extra identiteit", "utilizador da identidade adicional")
T("Extra identity password", "Passwort der Zusatzidentität", "contraseña de la identidad adicional", "mot de passe de l'identité supplémentaire", "password dell'identità aggiuntiva", "wachtwoord extra identiteit", "palavra-passe da identidade adicional")
T("The %1 holds a character that cannot be stored.\n\nUser names and passwords may only hold Western European (Latin-1) letters, digits and signs.",
  "Das Feld „%1“ enthält ein Zeichen, das nicht gespeichert werden kann.\n\nBenutzernamen und Passwörter dürfen nur westeuropäische (Latin-1) Buchstaben, Ziffern und Zeichen enthalten.",
  "El campo \"%1\" contiene un carácter que no se puede guardar.\n\nLos nombres de usuario y las contraseñas solo pueden contener letras, cifras y signos de Europa occidental (Latin-1).",
  "Le champ « %1 » contient un caractère qui ne peut pas être enregistré.\n\nLes noms d'utilisateur et mots de passe ne peuvent contenir que des lettres, chiffres et signes d'Europe occidentale (Latin-1).",
  "Il campo \"%1\" contiene un carattere che non può essere salvato.\n\nNomi utente e password possono contenere solo lettere, cifre e segni dell'Europa occidentale (Latin-1).",
  "Het veld \"%1\" bevat een teken dat niet kan worden opgeslagen.\n\nGebruikersnamen en wachtwoorden mogen alleen West-Europese (Latin-1) letters, cijfers en tekens bevatten.",
  "O campo \"%1\" contém um carácter que não pode ser guardado.\n\nOs nomes de utilizador e as palavras-passe só podem conter letras, algarismos e sinais da Europa Ocidental (Latin-1).")
T("Choose File Destination for Backup", "Zieldatei für die Sicherung wählen", "Elegir el archivo de destino de la copia de seguridad", "Choisir le fichier de destination de la sauvegarde", "Scegli il file di destinazione del backup", "Doelbestand voor de back-up kiezen", "Escolher o ficheiro de destino da cópia de segurança")
T("Zip Archive (*.zip)", "ZIP-Archiv (*.zip)", "Archivo ZIP (*.zip)", "Archive ZIP (*.zip)", "Archivio ZIP (*.zip)", "ZIP-archief (*.zip)", "Arquivo ZIP (*.zip)")
T("Choose Archive File to Restore", "Archivdatei zum Wiederherstellen wählen", "Elegir el archivo ZIP que restaurar", "Choisir l'archive à restaurer", "Scegli l'archivio da ripristinare", "Archiefbestand kiezen om te herstellen", "Escolher o arquivo a restaurar")
T("Choose location to record to", "Aufnahmeort wählen", "Elegir la ubicación de grabación", "Choisir l'emplacement d'enregistrement", "Scegli il percorso di registrazione", "Opnamelocatie kiezen", "Escolher o local de gravação")
T("Choose Cloud Directory", "Cloud-Verzeichnis wählen", "Elegir directorio en la nube", "Choisir le répertoire cloud", "Scegli la cartella cloud", "Cloudmap kiezen", "Escolher a pasta na nuvem")
T("Loading...", "Wird geladen...", "Cargando...", "Chargement...", "Caricamento...", "Laden...", "A carregar...")

# --- provisioning, camera --------------------------------------------------------
T("Downloaded configuration successfully", "Konfiguration erfolgreich heruntergeladen", "Configuración descargada correctamente", "Configuration téléchargée avec succès", "Configurazione scaricata correttamente", "Configuratie gedownload", "Configuração transferida com êxito")
T("Camera not set", "Keine Kamera eingestellt", "No hay cámara configurada", "Aucune caméra définie", "Nessuna telecamera impostata", "Geen camera ingesteld", "Nenhuma câmara definida")
T("Camera error", "Kamerafehler", "Error de cámara", "Erreur de caméra", "Errore telecamera", "Camerafout", "Erro da câmara")

# --- Upload (FTP) ----------------------------------------------------------------
T("file name", "Dateiname", "nombre de archivo", "nom du fichier", "nome file", "bestandsnaam", "nome do ficheiro")
T("BWF file", "BWF-Datei", "archivo BWF", "fichier BWF", "file BWF", "BWF-bestand", "ficheiro BWF")
T("country", "Land", "país", "pays", "paese", "land", "país")
T("department", "Redaktion", "departamento", "service", "redazione", "afdeling", "departamento")
T("Hide", "Ausblenden", "Ocultar", "Masquer", "Nascondi", "Verbergen", "Ocultar")
T("Connecting", "Verbindung wird hergestellt", "Conectando", "Connexion en cours", "Connessione in corso", "Verbinden", "A ligar")
T("Uploading: ", "Upload: ", "Subiendo: ", "Envoi : ", "Caricamento: ", "Uploaden: ", "A enviar: ")
T("Creating the file: ", "Datei wird angelegt: ", "Creando el archivo: ", "Création du fichier : ", "Creazione del file: ", "Bestand aanmaken: ", "A criar o ficheiro: ")
T("Can not create the file to transfer", "Die zu übertragende Datei kann nicht angelegt werden", "No se puede crear el archivo que transferir", "Impossible de créer le fichier à transférer", "Impossibile creare il file da trasferire", "Kan het over te dragen bestand niet aanmaken", "Não é possível criar o ficheiro a transferir")
T("The server stopped answering.", "Der Server antwortet nicht mehr.", "El servidor ha dejado de responder.", "Le serveur ne répond plus.", "Il server non risponde più.", "De server reageert niet meer.", "O servidor deixou de responder.")
T("FTP error: ", "FTP-Fehler: ", "Error FTP: ", "Erreur FTP : ", "Errore FTP: ", "FTP-fout: ", "Erro FTP: ")
T("Upload ready: ", "Upload fertig: ", "Subida completada: ", "Envoi terminé : ", "Caricamento completato: ", "Upload klaar: ", "Envio concluído: ")
T("Error creating Video Audio part", "Fehler beim Erstellen der Audiospur des Videos", "Error al crear la parte de audio del vídeo", "Erreur lors de la création de la partie audio de la vidéo", "Errore nella creazione della parte audio del video", "Fout bij het maken van het audiodeel van de video", "Erro ao criar a parte de áudio do vídeo")
T("FTP error: Cannot create/open the video file", "FTP-Fehler: Die Videodatei kann nicht angelegt/geöffnet werden", "Error FTP: no se puede crear/abrir el archivo de vídeo", "Erreur FTP : impossible de créer/ouvrir le fichier vidéo", "Errore FTP: impossibile creare/aprire il file video", "FTP-fout: kan het videobestand niet aanmaken/openen", "Erro FTP: não é possível criar/abrir o ficheiro de vídeo")
T("Stopped", "Gestoppt", "Detenido", "Arrêté", "Interrotto", "Gestopt", "Parado")

# --- station editor --------------------------------------------------------------
T("Add a station", "Station hinzufügen", "Añadir una estación", "Ajouter une station", "Aggiungi una stazione", "Station toevoegen", "Adicionar uma estação")
T("Edit station", "Station bearbeiten", "Editar estación", "Modifier la station", "Modifica stazione", "Station bewerken", "Editar estação")
T("destination", "Ziel", "destino", "destination", "destinazione", "bestemming", "destino")
T("<html><p><b>destination</b></p><p>Where the station is reached: a host name or address, optionally followed by \":\" and a port; for SIP a user, \"@\" and a host.</p></html>",
  "<html><p><b>Ziel</b></p><p>Wo die Station erreicht wird: ein Hostname oder eine Adresse, optional gefolgt von \":\" und einem Port; bei SIP ein Benutzer, \"@\" und ein Host.</p></html>",
  "<html><p><b>destino</b></p><p>Dónde se localiza la estación: un nombre de host o una dirección, opcionalmente seguidos de \":\" y un puerto; en SIP, un usuario, \"@\" y un host.</p></html>",
  "<html><p><b>destination</b></p><p>Où joindre la station : un nom d'hôte ou une adresse, suivi éventuellement de \":\" et d'un port ; pour SIP, un utilisateur, \"@\" et un hôte.</p></html>",
  "<html><p><b>destinazione</b></p><p>Dove si raggiunge la stazione: un nome host o un indirizzo, seguito facoltativamente da \":\" e una porta; per SIP un utente, \"@\" e un host.</p></html>",
  "<html><p><b>bestemming</b></p><p>Waar het station bereikbaar is: een hostnaam of adres, eventueel gevolgd door \":\" en een poort; bij SIP een gebruiker, \"@\" en een host.</p></html>",
  "<html><p><b>destino</b></p><p>Onde a estação é contactada: um nome de anfitrião ou endereço, seguido opcionalmente de \":\" e uma porta; para SIP, um utilizador, \"@\" e um anfitrião.</p></html>")
T("protocol", "Protokoll", "protocolo", "protocole", "protocollo", "protocol", "protocolo")
T("format", "Format", "formato", "format", "formato", "formaat", "formato")
T("Stereo", "Stereo", "Estéreo", "Stéréo", "Stereo", "Stereo", "Estéreo")
T("sample rate", "Abtastrate", "frecuencia de muestreo", "fréquence d'échantillonnage", "frequenza di campionamento", "samplefrequentie", "frequência de amostragem")
T("<html><p><b>bitrate</b></p><p>The bitrate of the outgoing stream, in bit/s. What the studio receives is set by the studio.</p></html>",
  "<html><p><b>Bitrate</b></p><p>Die Bitrate des ausgehenden Streams in bit/s. Was das Studio empfängt, legt das Studio fest.</p></html>",
  "<html><p><b>tasa de bits</b></p><p>La tasa de bits del flujo saliente, en bit/s. Lo que recibe el estudio lo fija el estudio.</p></html>",
  "<html><p><b>débit</b></p><p>Le débit du flux sortant, en bit/s. Ce que reçoit le studio est réglé par le studio.</p></html>",
  "<html><p><b>bitrate</b></p><p>Il bitrate del flusso in uscita, in bit/s. Ciò che riceve lo studio è impostato dallo studio.</p></html>",
  "<html><p><b>bitrate</b></p><p>De bitrate van de uitgaande stream, in bit/s. Wat de studio ontvangt, stelt de studio in.</p></html>",
  "<html><p><b>taxa de bits</b></p><p>A taxa de bits do fluxo de saída, em bit/s. O que o estúdio recebe é definido pelo estúdio.</p></html>")
T("frames", "Frames", "tramas", "trames", "frame", "frames", "tramas")
T("<html><p><b>frames</b></p><p>How many coded frames go into one packet. Each choice shows the resulting gross bitrate Rb (with the packet headers, in bit/s) and the packets per second p/s: more frames per packet mean fewer packets and less overhead, but a longer delay.</p></html>",
  "<html><p><b>Frames</b></p><p>Wie viele codierte Frames in ein Paket gehen. Jede Auswahl zeigt die resultierende Bruttobitrate Rb (mit den Paket-Headern, in bit/s) und die Pakete pro Sekunde p/s: Mehr Frames pro Paket bedeuten weniger Pakete und weniger Overhead, aber eine längere Verzögerung.</p></html>",
  "<html><p><b>tramas</b></p><p>Cuántas tramas codificadas van en un paquete. Cada opción muestra la tasa de bits bruta resultante Rb (con las cabeceras de los paquetes, en bit/s) y los paquetes por segundo p/s: más tramas por paquete suponen menos paquetes y menos sobrecarga, pero más retardo.</p></html>",
  "<html><p><b>trames</b></p><p>Combien de trames codées vont dans un paquet. Chaque choix indique le débit brut obtenu Rb (avec les en-têtes des paquets, en bit/s) et les paquets par seconde p/s : plus de trames par paquet signifie moins de paquets et moins de surcharge, mais un délai plus long.</p></html>",
  "<html><p><b>frame</b></p><p>Quanti frame codificati entrano in un pacchetto. Ogni scelta mostra il bitrate lordo risultante Rb (con le intestazioni dei pacchetti, in bit/s) e i pacchetti al secondo p/s: più frame per pacchetto significano meno pacchetti e meno overhead, ma un ritardo maggiore.</p></html>",
  "<html><p><b>frames</b></p><p>Hoeveel gecodeerde frames in één pakket gaan. Elke keuze toont de resulterende brutobitrate Rb (met de pakketheaders, in bit/s) en de pakketten per seconde p/s: meer frames per pakket betekent minder pakketten en minder overhead, maar een langere vertraging.</p></html>",
  "<html><p><b>tramas</b></p><p>Quantas tramas codificadas vão num pacote. Cada opção mostra a taxa de bits bruta resultante Rb (com os cabeçalhos dos pacotes, em bit/s) e os pacotes por segundo p/s: mais tramas por pacote significam menos pacotes e menos sobrecarga, mas um atraso maior.</p></html>")
T("jitter\nbuffer(ms)", "Jitter-Puffer\n(ms)", "búfer de\njitter (ms)", "tampon de\ngigue (ms)", "buffer di\njitter (ms)", "jitterbuffer\n(ms)", "buffer de\njitter (ms)")
T("jitter buffer", "Jitter-Puffer", "búfer de jitter", "tampon de gigue", "buffer di jitter", "jitterbuffer", "buffer de jitter")
T("<html><p><b>jitter buffer</b></p><p>The delay, in ms, by which the return stream is held back so that late packets still arrive in time (0 to 9999).</p></html>",
  "<html><p><b>Jitter-Puffer</b></p><p>Die Verzögerung in ms, um die der Rückkanal zurückgehalten wird, damit verspätete Pakete noch rechtzeitig ankommen (0 bis 9999).</p></html>",
  "<html><p><b>búfer de jitter</b></p><p>El retardo, en ms, con el que se retiene el retorno para que los paquetes retrasados lleguen aún a tiempo (0 a 9999).</p></html>",
  "<html><p><b>tampon de gigue</b></p><p>Le délai, en ms, dont le flux de retour est retardé pour que les paquets en retard arrivent encore à temps (0 à 9999).</p></html>",
  "<html><p><b>buffer di jitter</b></p><p>Il ritardo, in ms, con cui viene trattenuto il flusso di ritorno affinché i pacchetti in ritardo arrivino ancora in tempo (da 0 a 9999).</p></html>",
  "<html><p><b>jitterbuffer</b></p><p>De vertraging, in ms, waarmee de retourstream wordt vastgehouden zodat late pakketten nog op tijd aankomen (0 tot 9999).</p></html>",
  "<html><p><b>buffer de jitter</b></p><p>O atraso, em ms, com que o fluxo de retorno é retido para que os pacotes atrasados ainda cheguem a tempo (0 a 9999).</p></html>")
T("dynamic jitter\nbuffer(ms)", "Dynamischer\nJitter-Puffer (ms)", "búfer de jitter\ndinámico (ms)", "tampon de gigue\ndynamique (ms)", "buffer di jitter\ndinamico (ms)", "dynamische\njitterbuffer (ms)", "buffer de jitter\ndinâmico (ms)")
T("dynamic jitter", "Dynamischer Jitter", "jitter dinámico", "gigue dynamique", "jitter dinamico", "dynamische jitter", "jitter dinâmico")
T("<html><p><b>dynamic jitter buffer</b></p><p>How far, in ms, the return stream's delay may grow beyond the jitter buffer when the network gets worse (0 to 9999; 0 keeps it fixed).</p></html>",
  "<html><p><b>Dynamischer Jitter-Puffer</b></p><p>Um wie viele ms die Verzögerung des Rückkanals über den Jitter-Puffer hinaus wachsen darf, wenn das Netz schlechter wird (0 bis 9999; 0 hält sie fest).</p></html>",
  "<html><p><b>búfer de jitter dinámico</b></p><p>Cuánto puede crecer, en ms, el retardo del retorno por encima del búfer de jitter cuando la red empeora (0 a 9999; 0 lo mantiene fijo).</p></html>",
  "<html><p><b>tampon de gigue dynamique</b></p><p>De combien de ms le délai du flux de retour peut croître au-delà du tampon de gigue quand le réseau se dégrade (0 à 9999 ; 0 le garde fixe).</p></html>",
  "<html><p><b>buffer di jitter dinamico</b></p><p>Di quanti ms può crescere il ritardo del flusso di ritorno oltre il buffer di jitter quando la rete peggiora (da 0 a 9999; 0 lo mantiene fisso).</p></html>",
  "<html><p><b>dynamische jitterbuffer</b></p><p>Hoeveel ms de vertraging van de retourstream boven de jitterbuffer mag groeien als het netwerk slechter wordt (0 tot 9999; 0 houdt hem vast).</p></html>",
  "<html><p><b>buffer de jitter dinâmico</b></p><p>Quanto pode crescer, em ms, o atraso do fluxo de retorno além do buffer de jitter quando a rede piora (0 a 9999; 0 mantém-no fixo).</p></html>")
T("answer format", "Antwortformat", "formato de respuesta", "format de réponse", "formato di risposta", "antwoordformaat", "formato de resposta")
T("<html><p><b>stun</b></p><p>A STUN server (host, optionally \":\" and a port) through which the public address of this codec is found behind a router; empty for none.</p></html>",
  "<html><p><b>stun</b></p><p>Ein STUN-Server (Host, optional \":\" und ein Port), über den die öffentliche Adresse dieses Codecs hinter einem Router ermittelt wird; leer für keinen.</p></html>",
  "<html><p><b>stun</b></p><p>Un servidor STUN (host, opcionalmente \":\" y un puerto) con el que se averigua la dirección pública de este códec detrás de un router; vacío para ninguno.</p></html>",
  "<html><p><b>stun</b></p><p>Un serveur STUN (hôte, éventuellement \":\" et un port) par lequel l'adresse publique de ce codec est trouvée derrière un routeur ; vide pour aucun.</p></html>",
  "<html><p><b>stun</b></p><p>Un server STUN (host, facoltativamente \":\" e una porta) tramite il quale si trova l'indirizzo pubblico di questo codec dietro un router; vuoto per nessuno.</p></html>",
  "<html><p><b>stun</b></p><p>Een STUN-server (host, eventueel \":\" en een poort) waarmee het openbare adres van deze codec achter een router wordt gevonden; leeg voor geen.</p></html>",
  "<html><p><b>stun</b></p><p>Um servidor STUN (anfitrião, opcionalmente \":\" e uma porta) através do qual se descobre o endereço público deste codec atrás de um router; vazio para nenhum.</p></html>")
T("title", "Titel", "título", "titre", "titolo", "titel", "título")
T("mount", "Mountpoint", "punto de montaje", "point de montage", "punto di mount", "mountpoint", "ponto de montagem")
T("Talk Back mode (Push to Talk)", "Gegensprechmodus (Sprechtaste)", "Modo intercomunicación (pulsar para hablar)", "Mode retour d'ordres (appuyer pour parler)", "Modalità talkback (premi per parlare)", "Terugspreekmodus (push-to-talk)", "Modo intercomunicação (premir para falar)")
T("Auto Record on", "Automatische Aufnahme ein", "Grabación automática activada", "Enregistrement automatique activé", "Registrazione automatica attiva", "Automatisch opnemen aan", "Gravação automática ligada")
T("Stream Cloning", "Stream-Klonen", "Clonación del flujo", "Clonage du flux", "Clonazione del flusso", "Stream klonen", "Clonagem do fluxo")
T("VIDEO", "VIDEO", "VÍDEO", "VIDÉO", "VIDEO", "VIDEO", "VÍDEO")
T("resolution", "Auflösung", "resolución", "résolution", "risoluzione", "resolutie", "resolução")
T("full frame\ninterval", "Vollbild-\nIntervall", "intervalo de\nfotograma completo", "intervalle\nd'image complète", "intervallo\nframe completo", "interval\nvolledig beeld", "intervalo de\nimagem completa")
T("framerate", "Bildrate", "velocidad de fotogramas", "fréquence d'images", "frame rate", "framerate", "taxa de fotogramas")
T("Force format", "Format erzwingen", "Forzar formato", "Imposer le format", "Forza formato", "Formaat afdwingen", "Forçar formato")
T("Follow caller", "Anrufer folgen", "Seguir al llamante", "Suivre l'appelant", "Segui il chiamante", "Beller volgen", "Seguir quem liga")
T("The %1 may not hold line ends or the double quote (\").",
  "Das Feld „%1“ darf keine Zeilenumbrüche und kein doppeltes Anführungszeichen (\") enthalten.",
  "El campo \"%1\" no puede contener saltos de línea ni comillas dobles (\").",
  "Le champ « %1 » ne peut contenir ni fin de ligne ni guillemet double (\").",
  "Il campo \"%1\" non può contenere a capo né virgolette doppie (\").",
  "Het veld \"%1\" mag geen regeleinden of dubbele aanhalingstekens (\") bevatten.",
  "O campo \"%1\" não pode conter quebras de linha nem aspas duplas (\").")
T("The %1 may only hold Latin-1 characters: other characters cannot be sent at log-on.",
  "Das Feld „%1“ darf nur Latin-1-Zeichen enthalten: Andere Zeichen können bei der Anmeldung nicht gesendet werden.",
  "El campo \"%1\" solo puede contener caracteres Latin-1: los demás caracteres no se pueden enviar al iniciar sesión.",
  "Le champ « %1 » ne peut contenir que des caractères Latin-1 : les autres caractères ne peuvent pas être envoyés à la connexion.",
  "Il campo \"%1\" può contenere solo caratteri Latin-1: gli altri caratteri non possono essere inviati all'accesso.",
  "Het veld \"%1\" mag alleen Latin-1-tekens bevatten: andere tekens kunnen bij het aanmelden niet worden verzonden.",
  "O campo \"%1\" só pode conter caracteres Latin-1: os outros caracteres não podem ser enviados no início de sessão.")
T("Station not stored", "Station nicht gespeichert", "Estación no guardada", "Station non enregistrée", "Stazione non salvata", "Station niet opgeslagen", "Estação não guardada")
T("Apostrophe in a text", "Apostroph in einem Text", "Apóstrofo en un texto", "Apostrophe dans un texte", "Apostrofo in un testo", "Apostrof in een tekst", "Apóstrofo num texto")
T("Phonebook files lose apostrophes: the %1 will read back without them.\nStore the station anyway?",
  "Telefonbuchdateien verlieren Apostrophe; beim Zurücklesen fehlen sie in: %1.\nStation trotzdem speichern?",
  "Los archivos de agenda pierden los apóstrofos; al volver a leerlos faltarán en: %1.\n¿Guardar la estación de todos modos?",
  "Les fichiers d'annuaire perdent les apostrophes ; à la relecture, elles manqueront dans : %1.\nEnregistrer quand même la station ?",
  "I file della rubrica perdono gli apostrofi; alla rilettura mancheranno in: %1.\nSalvare comunque la stazione?",
  "Telefoonboekbestanden verliezen apostrofs; bij het teruglezen ontbreken ze in: %1.\nStation toch opslaan?",
  "Os ficheiros de agenda perdem os apóstrofos; ao reler, faltarão em: %1.\nGuardar a estação mesmo assim?")

# --- audio chooser ---------------------------------------------------------------
T("Wasapi Latency", "Wasapi-Latenz", "Latencia Wasapi", "Latence Wasapi", "Latenza Wasapi", "Wasapi-latentie", "Latência Wasapi")
T("Input FS = 44100 Hz ", "Eingang FS = 44100 Hz ", "Entrada FS = 44100 Hz ", "Entrée FS = 44100 Hz ", "Ingresso FS = 44100 Hz ", "Ingang FS = 44100 Hz ", "Entrada FS = 44100 Hz ")
T("Output FS = 44100 Hz ", "Ausgang FS = 44100 Hz ", "Salida FS = 44100 Hz ", "Sortie FS = 44100 Hz ", "Uscita FS = 44100 Hz ", "Uitgang FS = 44100 Hz ", "Saída FS = 44100 Hz ")
T("! Input FS = %1 Hz", "! Eingang FS = %1 Hz", "! Entrada FS = %1 Hz", "! Entrée FS = %1 Hz", "! Ingresso FS = %1 Hz", "! Ingang FS = %1 Hz", "! Entrada FS = %1 Hz")
T("! Output FS = %1 Hz", "! Ausgang FS = %1 Hz", "! Salida FS = %1 Hz", "! Sortie FS = %1 Hz", "! Uscita FS = %1 Hz", "! Uitgang FS = %1 Hz", "! Saída FS = %1 Hz")
T("audio input list", "Liste der Audioeingänge", "lista de entradas de audio", "liste des entrées audio", "elenco ingressi audio", "lijst met audio-ingangen", "lista de entradas de áudio")
T("audio output list", "Liste der Audioausgänge", "lista de salidas de audio", "liste des sorties audio", "elenco uscite audio", "lijst met audio-uitgangen", "lista de saídas de áudio")
T("audio input list for Left channel", "Liste der Audioeingänge für den linken Kanal", "lista de entradas de audio para el canal izquierdo", "liste des entrées audio pour le canal gauche", "elenco ingressi audio per il canale sinistro", "lijst met audio-ingangen voor het linkerkanaal", "lista de entradas de áudio para o canal esquerdo")
T("audio output list for Right Channel", "Liste der Audioausgänge für den rechten Kanal", "lista de salidas de audio para el canal derecho", "liste des sorties audio pour le canal droit", "elenco uscite audio per il canale destro", "lijst met audio-uitgangen voor het rechterkanaal", "lista de saídas de áudio para o canal direito")
T("Channel", "Kanal", "Canal", "Canal", "Canale", "Kanaal", "Canal")
T("Input for Left", "Eingang links", "Entrada izquierda", "Entrée gauche", "Ingresso sinistro", "Ingang links", "Entrada esquerda")
T("Input for Right", "Eingang rechts", "Entrada derecha", "Entrée droite", "Ingresso destro", "Ingang rechts", "Entrada direita")
T("Output for Left", "Ausgang links", "Salida izquierda", "Sortie gauche", "Uscita sinistra", "Uitgang links", "Saída esquerda")
T("Output for Right", "Ausgang rechts", "Salida derecha", "Sortie droite", "Uscita destra", "Uitgang rechts", "Saída direita")
T("Stereo Mode", "Stereo-Modus", "Modo estéreo", "Mode stéréo", "Modalità stereo", "Stereomodus", "Modo estéreo")
T("Dual Mode", "Dual-Modus", "Modo dual", "Mode double", "Modalità dual", "Dualmodus", "Modo duplo")
T("Mono Mode", "Mono-Modus", "Modo mono", "Mode mono", "Modalità mono", "Monomodus", "Modo mono")
T("Input channel for mono stream:", "Eingangskanal für Mono-Stream:", "Canal de entrada para el flujo mono:", "Canal d'entrée pour le flux mono :", "Canale di ingresso per il flusso mono:", "Ingangskanaal voor monostream:", "Canal de entrada para o fluxo mono:")
T("Left", "Links", "Izquierdo", "Gauche", "Sinistro", "Links", "Esquerdo")
T("Right", "Rechts", "Derecho", "Droite", "Destro", "Rechts", "Direito")
T("Left+Right", "Links+Rechts", "Izquierdo+Derecho", "Gauche+Droite", "Sinistro+Destro", "Links+Rechts", "Esquerdo+Direito")
T("Output channel:", "Ausgangskanal:", "Canal de salida:", "Canal de sortie :", "Canale di uscita:", "Uitgangskanaal:", "Canal de saída:")
T("Both", "Beide", "Ambos", "Les deux", "Entrambi", "Beide", "Ambos")
T("eKo settings", "eKo-Einstellungen", "Ajustes de eKo", "Réglages eKo", "Impostazioni eKo", "eKo-instellingen", "Definições eKo")
T("eKo Control", "eKo-Steuerung", "Control eKo", "Contrôle eKo", "Controllo eKo", "eKo-bediening", "Controlo eKo")
T("TAVI settings", "TAVI-Einstellungen", "Ajustes de TAVI", "Réglages TAVI", "Impostazioni TAVI", "TAVI-instellingen", "Definições TAVI")
T("TAVI-D Control", "TAVI-D-Steuerung", "Control TAVI-D", "Contrôle TAVI-D", "Controllo TAVI-D", "TAVI-D-bediening", "Controlo TAVI-D")
T("Interface", "Schnittstelle", "Interfaz", "Interface", "Interfaccia", "Interface", "Interface")
T("Standard Windows", "Windows-Standard", "Windows estándar", "Windows standard", "Windows standard", "Standaard Windows", "Windows padrão")
T("Wasapi Shared Mode", "Wasapi geteilter Modus", "Wasapi modo compartido", "Wasapi mode partagé", "Wasapi modalità condivisa", "Wasapi gedeelde modus", "Wasapi modo partilhado")
T("Wasapi Exclusive Mode", "Wasapi exklusiver Modus", "Wasapi modo exclusivo", "Wasapi mode exclusif", "Wasapi modalità esclusiva", "Wasapi exclusieve modus", "Wasapi modo exclusivo")
T("Samplerates not Equal", "Abtastraten ungleich", "Frecuencias de muestreo distintas", "Fréquences d'échantillonnage différentes", "Frequenze di campionamento diverse", "Samplefrequenties ongelijk", "Frequências de amostragem diferentes")
T("For Wasapi Shared, samplerates of input and output have to be the same !",
  "Bei Wasapi geteilt müssen Ein- und Ausgang dieselbe Abtastrate haben!",
  "¡Con Wasapi compartido, la entrada y la salida deben tener la misma frecuencia de muestreo!",
  "En Wasapi partagé, l'entrée et la sortie doivent avoir la même fréquence d'échantillonnage !",
  "Con Wasapi condiviso, ingresso e uscita devono avere la stessa frequenza di campionamento!",
  "Bij Wasapi gedeeld moeten in- en uitgang dezelfde samplefrequentie hebben!",
  "Com Wasapi partilhado, a entrada e a saída têm de ter a mesma frequência de amostragem!")
T("device", "Ein-/Ausgang", "entrada/salida", "entrée/sortie", "ingresso/uscita", "in-/uitgang", "entrada/saída")

# --- station list: phonebook download --------------------------------------------
T("Download error", "Download-Fehler", "Error de descarga", "Erreur de téléchargement", "Errore di download", "Downloadfout", "Erro de transferência")
T("Filename error", "Dateinamenfehler", "Error de nombre de archivo", "Erreur de nom de fichier", "Errore nel nome del file", "Fout in bestandsnaam", "Erro no nome do ficheiro")
T("Can not overwrite local phonebook.\nPlease rename it on your webserver.",
  "Das lokale Telefonbuch kann nicht überschrieben werden.\nBitte benennen Sie es auf Ihrem Webserver um.",
  "No se puede sobrescribir la agenda local.\nCambie su nombre en su servidor web.",
  "Impossible d'écraser l'annuaire local.\nVeuillez le renommer sur votre serveur web.",
  "Impossibile sovrascrivere la rubrica locale.\nRinominala sul tuo server web.",
  "Kan het lokale telefoonboek niet overschrijven.\nGeef het een andere naam op uw webserver.",
  "Não é possível substituir a agenda local.\nMude-lhe o nome no seu servidor web.")
T("The answer is larger than a phonebook can be (16 MiB): not loaded.",
  "Die Antwort ist größer, als ein Telefonbuch sein kann (16 MiB): nicht geladen.",
  "La respuesta es mayor de lo que puede ser una agenda (16 MiB): no se ha cargado.",
  "La réponse dépasse la taille maximale d'un annuaire (16 Mio) : non chargée.",
  "La risposta è più grande di quanto possa essere una rubrica (16 MiB): non caricata.",
  "Het antwoord is groter dan een telefoonboek kan zijn (16 MiB): niet geladen.",
  "A resposta é maior do que uma agenda pode ser (16 MiB): não carregada.")
T("The phonebook server did not answer within %1 seconds.",
  "Der Telefonbuch-Server hat nicht innerhalb von %1 Sekunden geantwortet.",
  "El servidor de la agenda no respondió en %1 segundos.",
  "Le serveur de l'annuaire n'a pas répondu dans les %1 secondes.",
  "Il server della rubrica non ha risposto entro %1 secondi.",
  "De telefoonboekserver heeft niet binnen %1 seconden geantwoord.",
  "O servidor da agenda não respondeu em %1 segundos.")
T("Phonebook URL", "Telefonbuch-URL", "URL de la agenda", "URL de l'annuaire", "URL della rubrica", "Telefoonboek-URL", "URL da agenda")
T("A phonebook download is still running: try again when it has ended.",
  "Ein Telefonbuch-Download läuft noch: Versuchen Sie es erneut, wenn er beendet ist.",
  "Todavía hay una descarga de agenda en curso: vuelva a intentarlo cuando termine.",
  "Un téléchargement d'annuaire est encore en cours : réessayez quand il sera terminé.",
  "È ancora in corso un download della rubrica: riprova quando è terminato.",
  "Er loopt nog een download van een telefoonboek: probeer het opnieuw als die klaar is.",
  "Ainda está a decorrer uma transferência de agenda: tente de novo quando terminar.")
T("Incorrect Phonebook URL", "Falsche Telefonbuch-URL", "URL de agenda incorrecta", "URL d'annuaire incorrecte", "URL della rubrica errato", "Onjuiste telefoonboek-URL", "URL da agenda incorreto")
T("Phonebook password sent unencrypted (http)", "Telefonbuch-Passwort unverschlüsselt gesendet (http)", "Contraseña de la agenda enviada sin cifrar (http)", "Mot de passe de l'annuaire envoyé en clair (http)", "Password della rubrica inviata senza cifratura (http)", "Telefoonboekwachtwoord onversleuteld verzonden (http)", "Palavra-passe da agenda enviada sem encriptação (http)")
T("The phonebook address redirects more than %1 times.", "Die Telefonbuch-Adresse leitet mehr als %1-mal weiter.", "La dirección de la agenda redirige más de %1 veces.", "L'adresse de l'annuaire redirige plus de %1 fois.", "L'indirizzo della rubrica reindirizza più di %1 volte.", "Het telefoonboekadres stuurt meer dan %1 keer door.", "O endereço da agenda redireciona mais de %1 vezes.")
T("The phonebook server redirects to no usable address.", "Der Telefonbuch-Server leitet an keine brauchbare Adresse weiter.", "El servidor de la agenda redirige a una dirección no utilizable.", "Le serveur de l'annuaire redirige vers une adresse inutilisable.", "Il server della rubrica reindirizza a un indirizzo non utilizzabile.", "De telefoonboekserver stuurt door naar een onbruikbaar adres.", "O servidor da agenda redireciona para um endereço inutilizável.")
T("No station found in %1.", "Keine Station in %1 gefunden.", "No se encontró ninguna estación en %1.", "Aucune station trouvée dans %1.", "Nessuna stazione trovata in %1.", "Geen station gevonden in %1.", "Nenhuma estação encontrada em %1.")
T("%1 phonebooks are open: remove one to load another.", "%1 Telefonbücher sind geöffnet: Entfernen Sie eines, um ein weiteres zu laden.", "Hay %1 agendas abiertas: quite una para cargar otra.", "%1 annuaires sont ouverts : retirez-en un pour en charger un autre.", "Sono aperte %1 rubriche: rimuovine una per caricarne un'altra.", "Er zijn %1 telefoonboeken geopend: verwijder er een om een ander te laden.", "Estão abertas %1 agendas: remova uma para carregar outra.")

# --- video chooser ---------------------------------------------------------------
T("Choose Video", "Video wählen", "Elegir vídeo", "Choisir la vidéo", "Scegli video", "Video kiezen", "Escolher vídeo")
T("Input Driver", "Eingangstreiber", "Controlador de entrada", "Pilote d'entrée", "Driver di ingresso", "Ingangsdriver", "Controlador de entrada")
T("Output Driver", "Ausgangstreiber", "Controlador de salida", "Pilote de sortie", "Driver di uscita", "Uitgangsdriver", "Controlador de saída")
T("System", "System", "Sistema", "Système", "Sistema", "Systeem", "Sistema")
T("video input list", "Liste der Videoeingänge", "lista de entradas de vídeo", "liste des entrées vidéo", "elenco ingressi video", "lijst met video-ingangen", "lista de entradas de vídeo")
T("video output list", "Liste der Videoausgänge", "lista de salidas de vídeo", "liste des sorties vidéo", "elenco uscite video", "lijst met video-uitgangen", "lista de saídas de vídeo")
T("Resolution", "Auflösung", "Resolución", "Résolution", "Risoluzione", "Resolutie", "Resolução")
T("resolution selection", "Auswahl der Auflösung", "selección de resolución", "choix de la résolution", "selezione risoluzione", "resolutiekeuze", "seleção de resolução")
T("framerate selection", "Auswahl der Bildrate", "selección de velocidad de fotogramas", "choix de la fréquence d'images", "selezione frame rate", "framerate-keuze", "seleção da taxa de fotogramas")

# --- update check ----------------------------------------------------------------
T("A newer version of Zuvo Live is available: 1.1.7\nDo you want to quit Zuvo Live and download this latest version ?\nAfter downloading you can install Zuvo Live over the old one.\nVersion history:",
  "Eine neuere Version von Zuvo Live ist verfügbar: 1.1.7\nMöchten Sie Zuvo Live beenden und diese neueste Version herunterladen?\nNach dem Herunterladen können Sie Zuvo Live über die alte Version installieren.\nVersionsverlauf:",
  "Hay disponible una versión más reciente de Zuvo Live: 1.1.7\n¿Desea salir de Zuvo Live y descargar esta última versión?\nTras la descarga puede instalar Zuvo Live sobre la versión anterior.\nHistorial de versiones:",
  "Une version plus récente de Zuvo Live est disponible : 1.1.7\nVoulez-vous quitter Zuvo Live et télécharger cette dernière version ?\nAprès le téléchargement, vous pouvez installer Zuvo Live par-dessus l'ancienne version.\nHistorique des versions :",
  "È disponibile una versione più recente di Zuvo Live: 1.1.7\nVuoi chiudere Zuvo Live e scaricare quest'ultima versione?\nDopo il download puoi installare Zuvo Live sopra la versione precedente.\nCronologia delle versioni:",
  "Er is een nieuwere versie van Zuvo Live beschikbaar: 1.1.7\nWilt u Zuvo Live afsluiten en deze nieuwste versie downloaden?\nNa het downloaden kunt u Zuvo Live over de oude versie installeren.\nVersiegeschiedenis:",
  "Está disponível uma versão mais recente do Zuvo Live: 1.1.7\nQuer sair do Zuvo Live e transferir esta versão mais recente?\nDepois de transferir, pode instalar o Zuvo Live por cima da versão antiga.\nHistórico de versões:")
T("history list", "Verlaufsliste", "lista del historial", "liste de l'historique", "elenco cronologia", "geschiedenislijst", "lista do histórico")
T("Download", "Herunterladen", "Descargar", "Télécharger", "Scarica", "Downloaden", "Transferir")
T("Skip this version", "Diese Version überspringen", "Omitir esta versión", "Ignorer cette version", "Salta questa versione", "Deze versie overslaan", "Ignorar esta versão")
T("After downloading, just install the new version over the old one.",
  "Installieren Sie die neue Version nach dem Herunterladen einfach über die alte.",
  "Tras la descarga, instale la nueva versión sobre la anterior.",
  "Après le téléchargement, installez simplement la nouvelle version par-dessus l'ancienne.",
  "Dopo il download, installa semplicemente la nuova versione sopra la precedente.",
  "Installeer na het downloaden de nieuwe versie gewoon over de oude.",
  "Depois de transferir, basta instalar a nova versão por cima da antiga.")
T("A newer version of %1 is available: %2\n%3\nVersion history since your version %4:",
  "Eine neuere Version von %1 ist verfügbar: %2\n%3\nVersionsverlauf seit Ihrer Version %4:",
  "Hay disponible una versión más reciente de %1: %2\n%3\nHistorial de versiones desde su versión %4:",
  "Une version plus récente de %1 est disponible : %2\n%3\nHistorique des versions depuis votre version %4 :",
  "È disponibile una versione più recente di %1: %2\n%3\nCronologia delle versioni dalla tua versione %4:",
  "Er is een nieuwere versie van %1 beschikbaar: %2\n%3\nVersiegeschiedenis sinds uw versie %4:",
  "Está disponível uma versão mais recente de %1: %2\n%3\nHistórico de versões desde a sua versão %4:")
T("A newer version of %1 is available: %2\nVersion history since your version %3:",
  "Eine neuere Version von %1 ist verfügbar: %2\nVersionsverlauf seit Ihrer Version %3:",
  "Hay disponible una versión más reciente de %1: %2\nHistorial de versiones desde su versión %3:",
  "Une version plus récente de %1 est disponible : %2\nHistorique des versions depuis votre version %3 :",
  "È disponibile una versione più recente di %1: %2\nCronologia delle versioni dalla tua versione %3:",
  "Er is een nieuwere versie van %1 beschikbaar: %2\nVersiegeschiedenis sinds uw versie %3:",
  "Está disponível uma versão mais recente de %1: %2\nHistórico de versões desde a sua versão %3:")

# --- story upload ----------------------------------------------------------------
T("Story upload", "Beitrags-Upload", "Envío de noticia", "Envoi de sujet", "Invio servizio", "Item uploaden", "Envio de matéria")
T("History", "Verlauf", "Historial", "Historique", "Cronologia", "Geschiedenis", "Histórico")
T("Title", "Titel", "Título", "Titre", "Titolo", "Titel", "Título")
T("Location", "Ort", "Lugar", "Lieu", "Luogo", "Locatie", "Local")
T("Comments", "Kommentare", "Comentarios", "Commentaires", "Commenti", "Opmerkingen", "Comentários")
T("Codec", "Codec", "Códec", "Codec", "Codec", "Codec", "Codec")
T("Path", "Pfad", "Ruta", "Chemin", "Percorso", "Pad", "Caminho")
T("Type", "Typ", "Tipo", "Type", "Tipo", "Type", "Tipo")
T("Date", "Datum", "Fecha", "Date", "Data", "Datum", "Data")
T("State", "Status", "Estado", "État", "Stato", "Status", "Estado")
T("Image", "Bild", "Imagen", "Image", "Immagine", "Afbeelding", "Imagem")
T("Text", "Text", "Texto", "Texte", "Testo", "Tekst", "Texto")
T("Other", "Sonstiges", "Otro", "Autre", "Altro", "Overig", "Outro")
T("Plain HTTP", "Unverschlüsseltes HTTP", "HTTP sin cifrar", "HTTP non chiffré", "HTTP non cifrato", "Onversleutelde HTTP", "HTTP sem encriptação")
T("Clear History", "Verlauf löschen", "Borrar historial", "Effacer l'historique", "Cancella cronologia", "Geschiedenis wissen", "Limpar histórico")
T("Warning: the story service is reached without encryption",
  "Warnung: Der Beitragsdienst wird ohne Verschlüsselung erreicht",
  "Aviso: se accede al servicio de noticias sin cifrado",
  "Attention : le service d'envoi de sujets est joint sans chiffrement",
  "Attenzione: il servizio di invio è raggiunto senza cifratura",
  "Waarschuwing: de itemdienst wordt zonder versleuteling bereikt",
  "Aviso: o serviço de matérias é contactado sem encriptação")
T("Warning: Plain HTTP sends the files and the transfer token without encryption",
  "Warnung: Unverschlüsseltes HTTP sendet die Dateien und das Übertragungstoken im Klartext",
  "Aviso: HTTP sin cifrar envía los archivos y el token de transferencia en claro",
  "Attention : HTTP non chiffré envoie les fichiers et le jeton de transfert en clair",
  "Attenzione: HTTP non cifrato invia i file e il token di trasferimento in chiaro",
  "Waarschuwing: onversleutelde HTTP verzendt de bestanden en het overdrachtstoken als platte tekst",
  "Aviso: HTTP sem encriptação envia os ficheiros e o token de transferência em claro")
T("Resend", "Erneut senden", "Reenviar", "Renvoyer", "Reinvia", "Opnieuw verzenden", "Reenviar")
T("File added", "Datei hinzugefügt", "Archivo añadido", "Fichier ajouté", "File aggiunto", "Bestand toegevoegd", "Ficheiro adicionado")
T("Error: File %1 is empty", "Fehler: Datei %1 ist leer", "Error: el archivo %1 está vacío", "Erreur : le fichier %1 est vide", "Errore: il file %1 è vuoto", "Fout: bestand %1 is leeg", "Erro: o ficheiro %1 está vazio")
T("Error: transmission of executable not supported", "Fehler: Ausführbare Dateien können nicht übertragen werden", "Error: no se admite enviar ejecutables", "Erreur : l'envoi d'exécutables n'est pas pris en charge", "Errore: l'invio di eseguibili non è supportato", "Fout: verzenden van uitvoerbare bestanden wordt niet ondersteund", "Erro: o envio de executáveis não é suportado")
T("Select Audio to Add", "Audio zum Hinzufügen wählen", "Seleccionar audio para añadir", "Choisir l'audio à ajouter", "Seleziona audio da aggiungere", "Audio kiezen om toe te voegen", "Selecionar áudio a adicionar")
T("Select Video to Add", "Video zum Hinzufügen wählen", "Seleccionar vídeo para añadir", "Choisir la vidéo à ajouter", "Seleziona video da aggiungere", "Video kiezen om toe te voegen", "Selecionar vídeo a adicionar")
T("Select Image to Add", "Bild zum Hinzufügen wählen", "Seleccionar imagen para añadir", "Choisir l'image à ajouter", "Seleziona immagine da aggiungere", "Afbeelding kiezen om toe te voegen", "Selecionar imagem a adicionar")
T("Select Text File to Add", "Textdatei zum Hinzufügen wählen", "Seleccionar archivo de texto para añadir", "Choisir le fichier texte à ajouter", "Seleziona file di testo da aggiungere", "Tekstbestand kiezen om toe te voegen", "Selecionar ficheiro de texto a adicionar")
T("Select File to Add", "Datei zum Hinzufügen wählen", "Seleccionar archivo para añadir", "Choisir le fichier à ajouter", "Seleziona file da aggiungere", "Bestand kiezen om toe te voegen", "Selecionar ficheiro a adicionar")
T("Audio files (*.wav *.bwf *.lpl *.mus *.mp3);Playlist (*.lpl);Any (*.*)",
  "Audiodateien (*.wav *.bwf *.lpl *.mus *.mp3);Wiedergabeliste (*.lpl);Alle (*.*)",
  "Archivos de audio (*.wav *.bwf *.lpl *.mus *.mp3);Lista de reproducción (*.lpl);Todos (*.*)",
  "Fichiers audio (*.wav *.bwf *.lpl *.mus *.mp3);Liste de lecture (*.lpl);Tous (*.*)",
  "File audio (*.wav *.bwf *.lpl *.mus *.mp3);Playlist (*.lpl);Tutti (*.*)",
  "Audiobestanden (*.wav *.bwf *.lpl *.mus *.mp3);Afspeellijst (*.lpl);Alle (*.*)",
  "Ficheiros de áudio (*.wav *.bwf *.lpl *.mus *.mp3);Lista de reprodução (*.lpl);Todos (*.*)")
T("Video files (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Any (*.*)",
  "Videodateien (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Alle (*.*)",
  "Archivos de vídeo (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Todos (*.*)",
  "Fichiers vidéo (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Tous (*.*)",
  "File video (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Tutti (*.*)",
  "Videobestanden (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Alle (*.*)",
  "Ficheiros de vídeo (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Todos (*.*)")
T("Image files (*.png *.gif *.jpg *.bmp *.tiff);Any (*.*)",
  "Bilddateien (*.png *.gif *.jpg *.bmp *.tiff);Alle (*.*)",
  "Archivos de imagen (*.png *.gif *.jpg *.bmp *.tiff);Todos (*.*)",
  "Fichiers image (*.png *.gif *.jpg *.bmp *.tiff);Tous (*.*)",
  "File immagine (*.png *.gif *.jpg *.bmp *.tiff);Tutti (*.*)",
  "Afbeeldingsbestanden (*.png *.gif *.jpg *.bmp *.tiff);Alle (*.*)",
  "Ficheiros de imagem (*.png *.gif *.jpg *.bmp *.tiff);Todos (*.*)")
T("Text Files (*.txt *.doc *.docx *.odt *.pdf);Any (*.*)",
  "Textdateien (*.txt *.doc *.docx *.odt *.pdf);Alle (*.*)",
  "Archivos de texto (*.txt *.doc *.docx *.odt *.pdf);Todos (*.*)",
  "Fichiers texte (*.txt *.doc *.docx *.odt *.pdf);Tous (*.*)",
  "File di testo (*.txt *.doc *.docx *.odt *.pdf);Tutti (*.*)",
  "Tekstbestanden (*.txt *.doc *.docx *.odt *.pdf);Alle (*.*)",
  "Ficheiros de texto (*.txt *.doc *.docx *.odt *.pdf);Todos (*.*)")
T("Any (*.*)", "Alle (*.*)", "Todos (*.*)", "Tous (*.*)", "Tutti (*.*)", "Alle (*.*)", "Todos (*.*)")
T("%1 GB used / %2 GB remaining", "%1 GB belegt / %2 GB frei", "%1 GB usados / %2 GB libres", "%1 Go utilisés / %2 Go restants", "%1 GB usati / %2 GB disponibili", "%1 GB gebruikt / %2 GB over", "%1 GB usados / %2 GB livres")
T("Transfer stopped by user", "Übertragung vom Benutzer gestoppt", "Transferencia detenida por el usuario", "Transfert arrêté par l'utilisateur", "Trasferimento interrotto dall'utente", "Overdracht gestopt door gebruiker", "Transferência parada pelo utilizador")
T("Error: Trying again in %1 seconds", "Fehler: Neuer Versuch in %1 Sekunden", "Error: se reintentará en %1 segundos", "Erreur : nouvel essai dans %1 secondes", "Errore: nuovo tentativo tra %1 secondi", "Fout: nieuwe poging over %1 seconden", "Erro: nova tentativa dentro de %1 segundos")
T("Story Cancelled", "Beitrag abgebrochen", "Noticia cancelada", "Sujet annulé", "Servizio annullato", "Item geannuleerd", "Matéria cancelada")
T("SSL certificate Error", "SSL-Zertifikatsfehler", "Error de certificado SSL", "Erreur de certificat SSL", "Errore del certificato SSL", "SSL-certificaatfout", "Erro de certificado SSL")
T("Error at upload request, Server replied: %1", "Fehler bei der Upload-Anfrage, Server antwortete: %1", "Error en la solicitud de subida, el servidor respondió: %1", "Erreur lors de la demande d'envoi, le serveur a répondu : %1", "Errore nella richiesta di caricamento, il server ha risposto: %1", "Fout bij uploadaanvraag, server antwoordde: %1", "Erro no pedido de envio, o servidor respondeu: %1")
T("Invalid Response", "Ungültige Antwort", "Respuesta no válida", "Réponse non valide", "Risposta non valida", "Ongeldig antwoord", "Resposta inválida")
T("Error at upload, Server replied: %1", "Fehler beim Upload, Server antwortete: %1", "Error en la subida, el servidor respondió: %1", "Erreur lors de l'envoi, le serveur a répondu : %1", "Errore durante il caricamento, il server ha risposto: %1", "Fout bij upload, server antwoordde: %1", "Erro no envio, o servidor respondeu: %1")
T("Ready, Story sent successfully", "Fertig, Beitrag erfolgreich gesendet", "Listo, noticia enviada correctamente", "Terminé, sujet envoyé avec succès", "Fatto, servizio inviato correttamente", "Klaar, item verzonden", "Concluído, matéria enviada com êxito")
T("Error at LRA list request, Server replied: %1", "Fehler bei der Abfrage der LRA-Liste, Server antwortete: %1", "Error al pedir la lista LRA, el servidor respondió: %1", "Erreur lors de la demande de la liste LRA, le serveur a répondu : %1", "Errore nella richiesta dell'elenco LRA, il server ha risposto: %1", "Fout bij opvragen van de LRA-lijst, server antwoordde: %1", "Erro no pedido da lista LRA, o servidor respondeu: %1")
T("LRA list empty response", "LRA-Liste: leere Antwort", "Lista LRA: respuesta vacía", "Liste LRA : réponse vide", "Elenco LRA: risposta vuota", "LRA-lijst: leeg antwoord", "Lista LRA: resposta vazia")
T("LRA list read error", "LRA-Liste: Lesefehler", "Lista LRA: error de lectura", "Liste LRA : erreur de lecture", "Elenco LRA: errore di lettura", "LRA-lijst: leesfout", "Lista LRA: erro de leitura")
T("Try Resend", "Erneut senden versuchen", "Intentar reenviar", "Essayer de renvoyer", "Prova a reinviare", "Opnieuw proberen te verzenden", "Tentar reenviar")
T("Meta data retrieved from story %1", "Metadaten aus Beitrag %1 übernommen", "Metadatos obtenidos de la noticia %1", "Métadonnées reprises du sujet %1", "Metadati recuperati dal servizio %1", "Metadata opgehaald uit item %1", "Metadados obtidos da matéria %1")

# --- video encoder status ----------------------------------------------------------
T("x264thread enqueued %1", "x264thread: %1 in der Warteschlange", "x264thread: %1 en cola", "x264thread : %1 en file d'attente", "x264thread: %1 in coda", "x264thread: %1 in wachtrij", "x264thread: %1 em fila")
T("Queue too large to catch up", "Warteschlange zu lang zum Aufholen", "Cola demasiado larga para ponerse al día", "File d'attente trop longue pour rattraper le retard", "Coda troppo lunga per recuperare", "Wachtrij te lang om in te halen", "Fila demasiado longa para recuperar")
T("Cannot allocate buffer", "Puffer kann nicht reserviert werden", "No se puede reservar el búfer", "Impossible d'allouer le tampon", "Impossibile allocare il buffer", "Kan buffer niet toewijzen", "Não é possível alocar o buffer")

# --- texts of the host layer (call set-up, playback, video playout) -----------------
KEEP |= {"Mono"}
T("Mic off", "Mikro aus", "Micro apagado", "Micro coupé", "Micro spento", "Microfoon uit", "Micro desligado")
T("A connect is still under way.", "Ein Verbindungsaufbau läuft noch.", "Todavía hay una conexión en curso.", "Une connexion est encore en cours.", "È ancora in corso una connessione.", "Er wordt nog verbinding gemaakt.", "Ainda está a decorrer uma ligação.")
T("You can not call yourself", "Sie können sich nicht selbst anrufen", "No puede llamarse a sí mismo", "Vous ne pouvez pas vous appeler vous-même", "Non puoi chiamare te stesso", "U kunt uzelf niet bellen", "Não pode ligar para si próprio")
T("The streaming server dropped the stream.", "Der Streaming-Server hat den Stream abgebrochen.", "El servidor de streaming cortó el flujo.", "Le serveur de streaming a interrompu le flux.", "Il server di streaming ha interrotto il flusso.", "De streamingserver heeft de stream verbroken.", "O servidor de streaming interrompeu o fluxo.")
T("Can not start audio I/O.\nPlease check the sample-rate or connections.\nInput: %1\nOutput: %2",
  "Audio-Ein-/Ausgabe kann nicht gestartet werden.\nBitte prüfen Sie die Abtastrate oder die Anschlüsse.\nEingang: %1\nAusgang: %2",
  "No se puede iniciar la E/S de audio.\nCompruebe la frecuencia de muestreo o las conexiones.\nEntrada: %1\nSalida: %2",
  "Impossible de démarrer les E/S audio.\nVérifiez la fréquence d'échantillonnage ou les branchements.\nEntrée : %1\nSortie : %2",
  "Impossibile avviare l'I/O audio.\nControlla la frequenza di campionamento o i collegamenti.\nIngresso: %1\nUscita: %2",
  "Kan audio-in/uitvoer niet starten.\nControleer de samplefrequentie of de aansluitingen.\nIngang: %1\nUitgang: %2",
  "Não é possível iniciar a E/S de áudio.\nVerifique a frequência de amostragem ou as ligações.\nEntrada: %1\nSaída: %2")
T("Can not find server: ", "Server nicht gefunden: ", "No se encuentra el servidor: ", "Serveur introuvable : ", "Server non trovato: ", "Server niet gevonden: ", "Servidor não encontrado: ")
T("\nTyping error maybe ?", "\nVielleicht ein Tippfehler?", "\n¿Quizá un error de escritura?", "\nFaute de frappe peut-être ?", "\nForse un errore di battitura?", "\nMisschien een typefout?", "\nTalvez um erro de escrita?")
T("No server address filled in.\nPlease fill in the URL or ip-address at the server field.",
  "Keine Serveradresse eingetragen.\nBitte tragen Sie im Feld Server die URL oder IP-Adresse ein.",
  "No se ha indicado ninguna dirección de servidor.\nIndique la URL o la dirección IP en el campo del servidor.",
  "Aucune adresse de serveur indiquée.\nVeuillez saisir l'URL ou l'adresse IP dans le champ serveur.",
  "Nessun indirizzo del server inserito.\nInserisci l'URL o l'indirizzo IP nel campo server.",
  "Geen serveradres ingevuld.\nVul de URL of het IP-adres in bij het veld server.",
  "Não foi indicado nenhum endereço de servidor.\nIndique o URL ou o endereço IP no campo do servidor.")
T("No relay account.\nPlease fill in the relay user in the settings.",
  "Kein Relay-Konto.\nBitte tragen Sie den Relay-Benutzer in den Einstellungen ein.",
  "No hay cuenta de relé.\nIndique el usuario del relé en las opciones.",
  "Aucun compte relais.\nVeuillez saisir l'utilisateur du relais dans les options.",
  "Nessun account relay.\nInserisci l'utente relay nelle opzioni.",
  "Geen relay-account.\nVul de relaygebruiker in bij de opties.",
  "Sem conta de retransmissão.\nIndique o utilizador de retransmissão nas opções.")
T("Can not open port ", "Port ", "No se puede abrir el puerto ", "Impossible d'ouvrir le port ", "Impossibile aprire la porta ", "Kan poort ", "Não é possível abrir a porta ")
T(" for listening", " kann nicht zum Empfang geöffnet werden", " para escuchar", " en écoute", " in ascolto", " niet openen om te luisteren", " para escuta")
T("Can not find any free server\nPlease try again later?", "Kein freier Server gefunden\nSpäter noch einmal versuchen?", "No se encuentra ningún servidor libre\n¿Volver a intentarlo más tarde?", "Aucun serveur libre trouvé\nRéessayer plus tard ?", "Nessun server libero trovato\nRiprovare più tardi?", "Geen vrije server gevonden\nLater opnieuw proberen?", "Nenhum servidor livre encontrado\nTentar mais tarde?")
T("Can not join multicast group ", "Beitritt zur Multicast-Gruppe nicht möglich ", "No se puede unir al grupo multicast ", "Impossible de rejoindre le groupe multicast ", "Impossibile unirsi al gruppo multicast ", "Kan niet deelnemen aan multicastgroep ", "Não é possível aderir ao grupo multicast ")
T("Can not open port %1", "Port %1 kann nicht geöffnet werden", "No se puede abrir el puerto %1", "Impossible d'ouvrir le port %1", "Impossibile aprire la porta %1", "Kan poort %1 niet openen", "Não é possível abrir a porta %1")
T("Unsupported settings.", "Nicht unterstützte Einstellungen.", "Configuración no admitida.", "Paramètres non pris en charge.", "Impostazioni non supportate.", "Niet-ondersteunde instellingen.", "Definições não suportadas.")
T("Error in metadata.", "Fehler in den Metadaten.", "Error en los metadatos.", "Erreur dans les métadonnées.", "Errore nei metadati.", "Fout in de metadata.", "Erro nos metadados.")
T("Not enough memory.", "Nicht genügend Speicher.", "Memoria insuficiente.", "Mémoire insuffisante.", "Memoria insufficiente.", "Onvoldoende geheugen.", "Memória insuficiente.")
T("Can not logon to: ", "Anmeldung nicht möglich bei: ", "No se puede iniciar sesión en: ", "Connexion impossible à : ", "Impossibile accedere a: ", "Kan niet aanmelden bij: ", "Não é possível iniciar sessão em: ")
T("\nError nr:", "\nFehlernr.:", "\nError n.º:", "\nErreur n° :", "\nErrore n.:", "\nFoutnr.:", "\nErro n.º:")
T("Wrong parameter in server settings.", "Falscher Parameter in den Servereinstellungen.", "Parámetro incorrecto en la configuración del servidor.", "Paramètre incorrect dans les réglages du serveur.", "Parametro errato nelle impostazioni del server.", "Onjuiste parameter in de serverinstellingen.", "Parâmetro incorreto nas definições do servidor.")
T("Connect error: ", "Verbindungsfehler: ", "Error de conexión: ", "Erreur de connexion : ", "Errore di connessione: ", "Verbindingsfout: ", "Erro de ligação: ")
T("Codec busy.", "Codec besetzt.", "Códec ocupado.", "Codec occupé.", "Codec occupato.", "Codec bezet.", "Codec ocupado.")
T("Codec refused.", "Codec hat abgelehnt.", "El códec rechazó la conexión.", "Le codec a refusé.", "Il codec ha rifiutato.", "Codec heeft geweigerd.", "O codec recusou.")
T("No response from server: ", "Keine Antwort vom Server: ", "Sin respuesta del servidor: ", "Pas de réponse du serveur : ", "Nessuna risposta dal server: ", "Geen antwoord van server: ", "Sem resposta do servidor: ")
T("\nMay be shut down ?", "\nVielleicht abgeschaltet?", "\n¿Quizá esté apagado?", "\nPeut-être arrêté ?", "\nForse è spento?", "\nMisschien uitgeschakeld?", "\nTalvez esteja desligado?")
T("Can not Register to SIP server.\nUsername or password wrong ?",
  "Registrierung beim SIP-Server nicht möglich.\nBenutzername oder Passwort falsch?",
  "No se puede registrar en el servidor SIP.\n¿Usuario o contraseña incorrectos?",
  "Enregistrement impossible auprès du serveur SIP.\nNom d'utilisateur ou mot de passe incorrect ?",
  "Impossibile registrarsi al server SIP.\nNome utente o password errati?",
  "Kan niet registreren bij de SIP-server.\nGebruikersnaam of wachtwoord onjuist?",
  "Não é possível registar no servidor SIP.\nNome de utilizador ou palavra-passe incorretos?")
T("No answer.", "Keine Antwort.", "Sin respuesta.", "Pas de réponse.", "Nessuna risposta.", "Geen antwoord.", "Sem resposta.")
T("Mixed mono/stereo", "Mono/Stereo gemischt", "Mono y estéreo mezclados", "Mono/stéréo mélangés", "Mono/stereo misti", "Gemengd mono/stereo", "Mono/estéreo misturados")
T("Playlist contains mono and stereo files. Do you want to render to a mono or stereo file ?",
  "Die Wiedergabeliste enthält Mono- und Stereodateien. Möchten Sie in eine Mono- oder eine Stereodatei rendern?",
  "La lista de reproducción contiene archivos mono y estéreo. ¿Desea generar un archivo mono o estéreo?",
  "La liste de lecture contient des fichiers mono et stéréo. Voulez-vous produire un fichier mono ou stéréo ?",
  "La playlist contiene file mono e stereo. Vuoi generare un file mono o stereo?",
  "De afspeellijst bevat mono- en stereobestanden. Wilt u naar een mono- of stereobestand renderen?",
  "A lista de reprodução contém ficheiros mono e estéreo. Quer gerar um ficheiro mono ou estéreo?")
T("Cannot read mp4v file", "mp4v-Datei kann nicht gelesen werden", "No se puede leer el archivo mp4v", "Impossible de lire le fichier mp4v", "Impossibile leggere il file mp4v", "Kan het mp4v-bestand niet lezen", "Não é possível ler o ficheiro mp4v")
T("VideoDecoder not set", "Kein Videodecoder eingestellt", "No hay decodificador de vídeo configurado", "Aucun décodeur vidéo défini", "Nessun decoder video impostato", "Geen videodecoder ingesteld", "Nenhum descodificador de vídeo definido")
T("Cannot Start mp4v file, wrong format ??", "mp4v-Datei kann nicht gestartet werden, falsches Format??", "No se puede iniciar el archivo mp4v, ¿formato incorrecto?", "Impossible de lancer le fichier mp4v, mauvais format ?", "Impossibile avviare il file mp4v, formato errato?", "Kan het mp4v-bestand niet starten, verkeerd formaat?", "Não é possível iniciar o ficheiro mp4v, formato errado?")

# --- editor window ----------------------------------------------------------------
KEEP |= {"dira!"}
T("Edit", "Bearbeiten", "Editar", "Modifier", "Modifica", "Bewerken", "Editar")
T("delete", "löschen", "eliminar", "supprimer", "elimina", "verwijderen", "eliminar")
T("Browse", "Durchsuchen", "Examinar", "Parcourir", "Sfoglia", "Bladeren", "Procurar")
T("Rename", "Umbenennen", "Cambiar nombre", "Renommer", "Rinomina", "Naam wijzigen", "Mudar o nome")
T("Create playlist", "Wiedergabeliste erstellen", "Crear lista de reproducción", "Créer une liste de lecture", "Crea playlist", "Afspeellijst maken", "Criar lista de reprodução")
T("Share", "Teilen", "Compartir", "Partager", "Condividi", "Delen", "Partilhar")
T("Render...", "Rendern...", "Generar...", "Générer...", "Genera...", "Renderen...", "Gerar...")
T("Render", "Rendern", "Generar", "Générer", "Genera", "Renderen", "Gerar")
T("Publish", "Veröffentlichen", "Publicar", "Publier", "Pubblica", "Publiceren", "Publicar")
T("file list", "Dateiliste", "lista de archivos", "liste des fichiers", "elenco file", "bestandenlijst", "lista de ficheiros")
T("zoom less", "verkleinern", "alejar", "zoom arrière", "riduci zoom", "uitzoomen", "diminuir zoom")
T("zoom more", "vergrößern", "acercar", "zoom avant", "aumenta zoom", "inzoomen", "aumentar zoom")
T("set start", "Anfang setzen", "fijar inicio", "définir le début", "imposta inizio", "begin instellen", "definir início")
T("set end", "Ende setzen", "fijar final", "définir la fin", "imposta fine", "einde instellen", "definir fim")
T("kick back", "kurz zurück", "saltar atrás", "petit saut arrière", "salto indietro", "stukje terug", "recuar um pouco")
T("kick forward", "kurz vor", "saltar adelante", "petit saut avant", "salto avanti", "stukje vooruit", "avançar um pouco")
T("previous", "vorheriger", "anterior", "précédent", "precedente", "vorige", "anterior")
T("rewind", "Rücklauf", "rebobinar", "retour rapide", "riavvolgi", "terugspoelen", "recuar")
T("stop", "Stopp", "detener", "arrêt", "stop", "stoppen", "parar")
T("play", "Wiedergabe", "reproducir", "lecture", "riproduci", "afspelen", "reproduzir")
T("fast forward", "Vorlauf", "avance rápido", "avance rapide", "avanti veloce", "vooruitspoelen", "avanço rápido")
T("next", "nächster", "siguiente", "suivant", "successivo", "volgende", "seguinte")
T("The path of this file is too long to be edited:\n%1\nMove it to a folder with a shorter path.",
  "Der Pfad dieser Datei ist zu lang, um sie zu bearbeiten:\n%1\nVerschieben Sie sie in einen Ordner mit kürzerem Pfad.",
  "La ruta de este archivo es demasiado larga para editarlo:\n%1\nMuévalo a una carpeta con una ruta más corta.",
  "Le chemin de ce fichier est trop long pour le modifier :\n%1\nDéplacez-le dans un dossier au chemin plus court.",
  "Il percorso di questo file è troppo lungo per modificarlo:\n%1\nSpostalo in una cartella con un percorso più breve.",
  "Het pad van dit bestand is te lang om het te bewerken:\n%1\nVerplaats het naar een map met een korter pad.",
  "O caminho deste ficheiro é demasiado longo para o editar:\n%1\nMova-o para uma pasta com um caminho mais curto.")
T("Open ...", "Öffnen ...", "Abrir ...", "Ouvrir ...", "Apri ...", "Openen ...", "Abrir ...")
T("Add file", "Datei hinzufügen", "Añadir archivo", "Ajouter un fichier", "Aggiungi file", "Bestand toevoegen", "Adicionar ficheiro")
T("Delete file", "Datei löschen", "Eliminar archivo", "Supprimer le fichier", "Elimina file", "Bestand verwijderen", "Eliminar ficheiro")

# --- AFT and DIRA upload dialogs -------------------------------------------------------
# The AFT service's own field names are German in the source; they are given
# in each reporter's language, "Informat" and "VSat" being the service's terms.
KEEP |= {"Informat", "informat", "VSat", "BWF", "Box"}
T("Dialog", "Dialog", "Diálogo", "Dialogue", "Dialogo", "Dialoog", "Diálogo")
T("Name", "Name", "Nombre", "Nom", "Nome", "Naam", "Nome")
T("File name", "Dateiname", "Nombre de archivo", "Nom du fichier", "Nome file", "Bestandsnaam", "Nome do ficheiro")
T("RA-Zieltabelle", "RA-Zieltabelle", "Tabla de destino RA", "Table de destination RA", "Tabella di destinazione RA", "RA-doeltabel", "Tabela de destino RA")
T("Titel", "Titel", "Título", "Titre", "Titolo", "Titel", "Título")
T("Beitragstyp", "Beitragstyp", "Tipo de noticia", "Type de sujet", "Tipo di servizio", "Itemtype", "Tipo de matéria")
T("Themenkennung", "Themenkennung", "Código de tema", "Code du thème", "Codice argomento", "Onderwerpcode", "Código do tema")
T("Quelle", "Quelle", "Fuente", "Source", "Fonte", "Bron", "Fonte")
T("quelle", "Quelle", "fuente", "source", "fonte", "bron", "fonte")
T("Aufnahmeort", "Aufnahmeort", "Lugar de grabación", "Lieu d'enregistrement", "Luogo di registrazione", "Opnamelocatie", "Local de gravação")
T("aufnahme ort", "Aufnahmeort", "lugar de grabación", "lieu d'enregistrement", "luogo di registrazione", "opnamelocatie", "local de gravação")
T("Sprache", "Sprache", "Idioma", "Langue", "Lingua", "Taal", "Idioma")
T("Priority", "Priorität", "Prioridad", "Priorité", "Priorità", "Prioriteit", "Prioridade")
T("Ressort", "Ressort", "Sección", "Rubrique", "Redazione", "Redactie", "Secção")
T("Bearbeiter", "Bearbeiter", "Editor", "Rédacteur", "Redattore", "Redacteur", "Editor")
T("bearbeiter", "Bearbeiter", "editor", "rédacteur", "redattore", "redacteur", "editor")
T("Rechteinhaber", "Rechteinhaber", "Titular de los derechos", "Ayant droit", "Titolare dei diritti", "Rechthebbende", "Titular dos direitos")
T("rechteinhaber", "Rechteinhaber", "titular de los derechos", "ayant droit", "titolare dei diritti", "rechthebbende", "titular dos direitos")
T("Kommentar", "Kommentar", "Comentario", "Commentaire", "Commento", "Opmerking", "Comentário")
T("kommentar", "Kommentar", "comentario", "commentaire", "commento", "opmerking", "comentário")
T("Audiocodec", "Audiocodec", "Códec de audio", "Codec audio", "Codec audio", "Audiocodec", "Codec de áudio")
T("Bitrate", "Bitrate", "Tasa de bits", "Débit", "Bitrate", "Bitrate", "Taxa de bits")
T("replicators", "Replikatoren", "replicadores", "réplicateurs", "replicatori", "replicators", "replicadores")
T("Time", "Zeit", "Hora", "Heure", "Ora", "Tijd", "Hora")
T("Status", "Status", "Estado", "État", "Stato", "Status", "Estado")
T("Can not log in", "Anmeldung nicht möglich", "No se puede iniciar sesión", "Connexion impossible", "Impossibile accedere", "Kan niet aanmelden", "Não é possível iniciar sessão")
T("Warning: plain HTTP sends the user name and password without encryption",
  "Warnung: Unverschlüsseltes HTTP sendet Benutzername und Passwort im Klartext",
  "Aviso: HTTP sin cifrar envía el usuario y la contraseña en claro",
  "Attention : HTTP non chiffré envoie le nom d'utilisateur et le mot de passe en clair",
  "Attenzione: HTTP non cifrato invia nome utente e password in chiaro",
  "Waarschuwing: onversleutelde HTTP verzendt gebruikersnaam en wachtwoord als platte tekst",
  "Aviso: HTTP sem encriptação envia o nome de utilizador e a palavra-passe em claro")
T("File loaded", "Datei geladen", "Archivo cargado", "Fichier chargé", "File caricato", "Bestand geladen", "Ficheiro carregado")
T("Uploading", "Upload läuft", "Subiendo", "Envoi en cours", "Caricamento in corso", "Bezig met uploaden", "A enviar")
T("SSL certificate error:\n", "SSL-Zertifikatsfehler:\n", "Error de certificado SSL:\n", "Erreur de certificat SSL :\n", "Errore del certificato SSL:\n", "SSL-certificaatfout:\n", "Erro de certificado SSL:\n")
T("Logged in", "Angemeldet", "Sesión iniciada", "Connecté", "Accesso eseguito", "Aangemeld", "Sessão iniciada")
T("Can not get transaction ID", "Transaktions-ID nicht erhalten", "No se puede obtener el ID de transacción", "Impossible d'obtenir l'ID de transaction", "Impossibile ottenere l'ID della transazione", "Kan transactie-ID niet ophalen", "Não é possível obter o ID da transação")
T("Error at upload:%1, status:%2", "Fehler beim Upload: %1, Status: %2", "Error en la subida: %1, estado: %2", "Erreur lors de l'envoi : %1, statut : %2", "Errore durante il caricamento: %1, stato: %2", "Fout bij upload: %1, status: %2", "Erro no envio: %1, estado: %2")
T("Registering upload", "Upload wird registriert", "Registrando la subida", "Enregistrement de l'envoi", "Registrazione del caricamento", "Upload wordt geregistreerd", "A registar o envio")
T("Error at registering upload", "Fehler beim Registrieren des Uploads", "Error al registrar la subida", "Erreur lors de l'enregistrement de l'envoi", "Errore nella registrazione del caricamento", "Fout bij registreren van de upload", "Erro ao registar o envio")
T("Ready !", "Fertig!", "¡Listo!", "Terminé !", "Fatto!", "Klaar!", "Concluído!")
T("Getting history...", "Verlauf wird geladen...", "Obteniendo historial...", "Chargement de l'historique...", "Recupero cronologia...", "Geschiedenis ophalen...", "A obter o histórico...")
T(", default", ", Standard", ", predeterminado", ", par défaut", ", predefinito", ", standaard", ", predefinido")
T("Creating box...", "Box wird angelegt...", "Creando box...", "Création de la box...", "Creazione box...", "Box aanmaken...", "A criar a box...")
T("DIRA upload", "DIRA-Upload", "Subida a DIRA", "Envoi DIRA", "Caricamento DIRA", "DIRA-upload", "Envio DIRA")
T("Description", "Beschreibung", "Descripción", "Description", "Descrizione", "Beschrijving", "Descrição")
T("Destinations", "Ziele", "Destinos", "Destinations", "Destinazioni", "Bestemmingen", "Destinos")
T("Error at creating box", "Fehler beim Anlegen der Box", "Error al crear la box", "Erreur lors de la création de la box", "Errore nella creazione della box", "Fout bij aanmaken van de box", "Erro ao criar a box")
T("Error at finishing box", "Fehler beim Abschließen der Box", "Error al finalizar la box", "Erreur lors de la finalisation de la box", "Errore nella chiusura della box", "Fout bij afronden van de box", "Erro ao concluir a box")
T("Error at getting destinations:%1, status:%2", "Fehler beim Abrufen der Ziele: %1, Status: %2", "Error al obtener los destinos: %1, estado: %2", "Erreur lors de la lecture des destinations : %1, statut : %2", "Errore nel recupero delle destinazioni: %1, stato: %2", "Fout bij ophalen van bestemmingen: %1, status: %2", "Erro ao obter os destinos: %1, estado: %2")
T("Error at history:%1, status:%2", "Fehler beim Verlauf: %1, Status: %2", "Error en el historial: %1, estado: %2", "Erreur de l'historique : %1, statut : %2", "Errore nella cronologia: %1, stato: %2", "Fout bij geschiedenis: %1, status: %2", "Erro no histórico: %1, estado: %2")
T("Error at post file metadata", "Fehler beim Senden der Datei-Metadaten", "Error al enviar los metadatos del archivo", "Erreur lors de l'envoi des métadonnées du fichier", "Errore nell'invio dei metadati del file", "Fout bij verzenden van bestandsmetadata", "Erro ao enviar os metadados do ficheiro")
T("Error at uploading", "Fehler beim Upload", "Error en la subida", "Erreur lors de l'envoi", "Errore durante il caricamento", "Fout bij uploaden", "Erro no envio")
T("Finishing upload...", "Upload wird abgeschlossen...", "Finalizando la subida...", "Finalisation de l'envoi...", "Completamento del caricamento...", "Upload afronden...", "A concluir o envio...")
T("Last change", "Letzte Änderung", "Último cambio", "Dernière modification", "Ultima modifica", "Laatste wijziging", "Última alteração")
T("Remarks", "Bemerkungen", "Observaciones", "Remarques", "Note", "Opmerkingen", "Observações")
T("Send file metadata...", "Datei-Metadaten werden gesendet...", "Enviando metadatos del archivo...", "Envoi des métadonnées du fichier...", "Invio metadati del file...", "Bestandsmetadata verzenden...", "A enviar os metadados do ficheiro...")
T("Upload status", "Upload-Status", "Estado de la subida", "État de l'envoi", "Stato del caricamento", "Uploadstatus", "Estado do envio")

# --- editor file operations -----------------------------------------------------------
# The referral questions as the file chooser already asks them.
T('File referral', 'Dateiverweis', 'Referencia de archivo', 'Référence de fichier', 'Riferimento al file', 'Bestandsverwijzing', 'Referência de ficheiro')
T('This file is referred to by 1 other file.\nDelete both files ?', 'Auf diese Datei verweist 1 andere Datei.\nBeide Dateien löschen?', 'Otro archivo hace referencia a este archivo.\n¿Eliminar ambos archivos?', 'Ce fichier est référencé par 1 autre fichier.\nSupprimer les deux fichiers ?', 'Questo file è citato da 1 altro file.\nEliminare entrambi i file?', 'Naar dit bestand verwijst 1 ander bestand.\nBeide bestanden verwijderen?', 'Este ficheiro é referido por 1 outro ficheiro.\nEliminar ambos os ficheiros?')
T('This file is referred to by %1 other files.\nDelete all files ?', 'Auf diese Datei verweisen %1 andere Dateien.\nAlle Dateien löschen?', '%1 archivos más hacen referencia a este archivo.\n¿Eliminar todos los archivos?', 'Ce fichier est référencé par %1 autres fichiers.\nSupprimer tous les fichiers ?', 'Questo file è citato da %1 altri file.\nEliminare tutti i file?', 'Naar dit bestand verwijzen %1 andere bestanden.\nAlle bestanden verwijderen?', 'Este ficheiro é referido por %1 outros ficheiros.\nEliminar todos os ficheiros?')
T("File exists", "Datei existiert bereits", "El archivo ya existe", "Le fichier existe déjà", "Il file esiste già", "Bestand bestaat al", "O ficheiro já existe")
T("Use ", "Stattdessen ", "¿Usar ", "Utiliser ", "Usare ", "In plaats daarvan ", "Usar ")
T(" instead ?", " verwenden?", " en su lugar?", " à la place ?", " al suo posto?", " gebruiken?", " em vez disso?")
T("Create a new playlist starting with ", "Neue Wiedergabeliste beginnend mit ", "Crear una nueva lista de reproducción que empiece por ", "Créer une nouvelle liste de lecture commençant par ", "Crea una nuova playlist che inizia con ", "Nieuwe afspeellijst maken die begint met ", "Criar uma nova lista de reprodução a começar por ")
T("Rename the file", "Datei umbenennen", "Cambiar el nombre del archivo", "Renommer le fichier", "Rinomina il file", "Naam van het bestand wijzigen", "Mudar o nome do ficheiro")
T("Rename the playlist item", "Eintrag der Wiedergabeliste umbenennen", "Cambiar el nombre del elemento de la lista", "Renommer l'élément de la liste de lecture", "Rinomina l'elemento della playlist", "Naam van het afspeellijstitem wijzigen", "Mudar o nome do item da lista de reprodução")
T("Save the selected area to a new uncompressed wave file. The new file will be loaded automatically.",
  "Den markierten Bereich in einer neuen, unkomprimierten WAVE-Datei speichern. Die neue Datei wird automatisch geladen.",
  "Guardar la zona seleccionada en un nuevo archivo WAVE sin comprimir. El nuevo archivo se cargará automáticamente.",
  "Enregistrer la zone sélectionnée dans un nouveau fichier WAVE non compressé. Le nouveau fichier sera chargé automatiquement.",
  "Salva l'area selezionata in un nuovo file WAVE non compresso. Il nuovo file verrà caricato automaticamente.",
  "Het geselecteerde gebied opslaan in een nieuw, ongecomprimeerd WAVE-bestand. Het nieuwe bestand wordt automatisch geladen.",
  "Guardar a área selecionada num novo ficheiro WAVE sem compressão. O novo ficheiro será carregado automaticamente.")
T("Save the whole playlist to a new uncompressed wave file. The new file will be loaded automatically.",
  "Die ganze Wiedergabeliste in einer neuen, unkomprimierten WAVE-Datei speichern. Die neue Datei wird automatisch geladen.",
  "Guardar toda la lista de reproducción en un nuevo archivo WAVE sin comprimir. El nuevo archivo se cargará automáticamente.",
  "Enregistrer toute la liste de lecture dans un nouveau fichier WAVE non compressé. Le nouveau fichier sera chargé automatiquement.",
  "Salva l'intera playlist in un nuovo file WAVE non compresso. Il nuovo file verrà caricato automaticamente.",
  "De hele afspeellijst opslaan in een nieuw, ongecomprimeerd WAVE-bestand. Het nieuwe bestand wordt automatisch geladen.",
  "Guardar toda a lista de reprodução num novo ficheiro WAVE sem compressão. O novo ficheiro será carregado automaticamente.")
T("The file %1 could not be written (is the disk full?). Nothing was saved.",
  "Die Datei %1 konnte nicht geschrieben werden (ist der Datenträger voll?). Es wurde nichts gespeichert.",
  "No se pudo escribir el archivo %1 (¿está lleno el disco?). No se ha guardado nada.",
  "Le fichier %1 n'a pas pu être écrit (le disque est-il plein ?). Rien n'a été enregistré.",
  "Impossibile scrivere il file %1 (il disco è pieno?). Non è stato salvato nulla.",
  "Het bestand %1 kon niet worden geschreven (is de schijf vol?). Er is niets opgeslagen.",
  "Não foi possível escrever o ficheiro %1 (o disco está cheio?). Nada foi guardado.")
T("The file could not be renamed to %1. It keeps its name.",
  "Die Datei konnte nicht in %1 umbenannt werden. Sie behält ihren Namen.",
  "No se pudo cambiar el nombre del archivo a %1. Conserva su nombre.",
  "Le fichier n'a pas pu être renommé en %1. Il garde son nom.",
  "Impossibile rinominare il file in %1. Mantiene il suo nome.",
  "Het bestand kon niet worden hernoemd naar %1. Het houdt zijn naam.",
  "Não foi possível mudar o nome do ficheiro para %1. Mantém o seu nome.")
T("The name is too long. No playlist was made.",
  "Der Name ist zu lang. Es wurde keine Wiedergabeliste erstellt.",
  "El nombre es demasiado largo. No se ha creado ninguna lista de reproducción.",
  "Le nom est trop long. Aucune liste de lecture n'a été créée.",
  "Il nome è troppo lungo. Nessuna playlist è stata creata.",
  "De naam is te lang. Er is geen afspeellijst gemaakt.",
  "O nome é demasiado longo. Não foi criada nenhuma lista de reprodução.")
T("The new name is too long. The file keeps its name.",
  "Der neue Name ist zu lang. Die Datei behält ihren Namen.",
  "El nuevo nombre es demasiado largo. El archivo conserva su nombre.",
  "Le nouveau nom est trop long. Le fichier garde son nom.",
  "Il nuovo nome è troppo lungo. Il file mantiene il suo nome.",
  "De nieuwe naam is te lang. Het bestand houdt zijn naam.",
  "O novo nome é demasiado longo. O ficheiro mantém o seu nome.")
T("The path of %1 is too long for a playlist. No playlist was made.",
  "Der Pfad von %1 ist zu lang für eine Wiedergabeliste. Es wurde keine Wiedergabeliste erstellt.",
  "La ruta de %1 es demasiado larga para una lista de reproducción. No se ha creado ninguna lista.",
  "Le chemin de %1 est trop long pour une liste de lecture. Aucune liste de lecture n'a été créée.",
  "Il percorso di %1 è troppo lungo per una playlist. Nessuna playlist è stata creata.",
  "Het pad van %1 is te lang voor een afspeellijst. Er is geen afspeellijst gemaakt.",
  "O caminho de %1 é demasiado longo para uma lista de reprodução. Não foi criada nenhuma lista.")
T("The playlist %1 could not be written.",
  "Die Wiedergabeliste %1 konnte nicht geschrieben werden.",
  "No se pudo escribir la lista de reproducción %1.",
  "La liste de lecture %1 n'a pas pu être écrite.",
  "Impossibile scrivere la playlist %1.",
  "De afspeellijst %1 kon niet worden geschreven.",
  "Não foi possível escrever a lista de reprodução %1.")
T("These playlists could not be changed and still name %1:\n%2",
  "Diese Wiedergabelisten konnten nicht geändert werden und nennen noch %1:\n%2",
  "Estas listas de reproducción no se pudieron cambiar y aún mencionan %1:\n%2",
  "Ces listes de lecture n'ont pas pu être modifiées et citent encore %1 :\n%2",
  "Non è stato possibile modificare queste playlist, che citano ancora %1:\n%2",
  "Deze afspeellijsten konden niet worden gewijzigd en noemen nog %1:\n%2",
  "Não foi possível alterar estas listas de reprodução, que ainda referem %1:\n%2")
T("This file is being recorded. It can be renamed or deleted when the recording has ended.",
  "Diese Datei wird gerade aufgenommen. Sie kann umbenannt oder gelöscht werden, wenn die Aufnahme beendet ist.",
  "Este archivo se está grabando. Se podrá cambiar de nombre o eliminar cuando termine la grabación.",
  "Ce fichier est en cours d'enregistrement. Il pourra être renommé ou supprimé une fois l'enregistrement terminé.",
  "Questo file è in registrazione. Potrà essere rinominato o eliminato al termine della registrazione.",
  "Dit bestand wordt opgenomen. Het kan worden hernoemd of verwijderd zodra de opname is beëindigd.",
  "Este ficheiro está a ser gravado. Poderá mudar de nome ou ser eliminado quando a gravação terminar.")

# --- full disks, ports, links, downloads, backup, uploads, certificates -------------
T("the disk is full", "der Datenträger ist voll", "el disco está lleno", "le disque est plein", "il disco è pieno", "de schijf is vol", "o disco está cheio")
T("Settings not saved", "Einstellungen nicht gespeichert", "Configuración no guardada", "Paramètres non enregistrés", "Impostazioni non salvate", "Instellingen niet opgeslagen", "Definições não guardadas")
T("The settings were not saved to %1: %2.\nThey apply until the program ends.",
  "Die Einstellungen wurden nicht in %1 gespeichert: %2.\nSie gelten bis zum Programmende.",
  "La configuración no se guardó en %1: %2.\nSe aplica hasta que se cierre el programa.",
  "Les paramètres n'ont pas été enregistrés dans %1 : %2.\nIls s'appliquent jusqu'à la fermeture du programme.",
  "Le impostazioni non sono state salvate in %1: %2.\nValgono fino alla chiusura del programma.",
  "De instellingen zijn niet opgeslagen in %1: %2.\nZe gelden tot het programma wordt afgesloten.",
  "As definições não foram guardadas em %1: %2.\nAplicam-se até o programa terminar.")
T("Station not saved", "Station nicht gespeichert", "Estación no guardada", "Station non enregistrée", "Stazione non salvata", "Station niet opgeslagen", "Estação não guardada")
T("The station \"%1\" was not saved to %2: %3.",
  "Die Station „%1“ wurde nicht in %2 gespeichert: %3.",
  "La estación \"%1\" no se guardó en %2: %3.",
  "La station « %1 » n'a pas été enregistrée dans %2 : %3.",
  "La stazione \"%1\" non è stata salvata in %2: %3.",
  "Het station \"%1\" is niet opgeslagen in %2: %3.",
  "A estação \"%1\" não foi guardada em %2: %3.")
T("Station not added", "Station nicht hinzugefügt", "Estación no añadida", "Station non ajoutée", "Stazione non aggiunta", "Station niet toegevoegd", "Estação não adicionada")
T("The link's codec %1 cannot be used: the station \"%2\" is not added.",
  "Der Codec %1 des Links ist nicht verwendbar: Die Station „%2“ wird nicht hinzugefügt.",
  "El códec %1 del enlace no se puede usar: la estación \"%2\" no se añade.",
  "Le codec %1 du lien est inutilisable : la station « %2 » n'est pas ajoutée.",
  "Il codec %1 del link non è utilizzabile: la stazione \"%2\" non viene aggiunta.",
  "De codec %1 van de link is niet bruikbaar: het station \"%2\" wordt niet toegevoegd.",
  "O codec %1 da ligação não pode ser usado: a estação \"%2\" não é adicionada.")
T("The phonebook download made no progress for %1 seconds: given up.",
  "Der Telefonbuch-Download kam %1 Sekunden lang nicht voran: abgebrochen.",
  "La descarga de la agenda no avanzó durante %1 segundos: cancelada.",
  "Le téléchargement de l'annuaire n'a pas progressé pendant %1 secondes : abandonné.",
  "Il download della rubrica non è avanzato per %1 secondi: interrotto.",
  "De download van het telefoonboek kwam %1 seconden niet verder: afgebroken.",
  "A transferência da agenda não avançou durante %1 segundos: cancelada.")
T("The phonebook %1 could not be downloaded.",
  "Das Telefonbuch %1 konnte nicht heruntergeladen werden.",
  "No se pudo descargar la agenda %1.",
  "L'annuaire %1 n'a pas pu être téléchargé.",
  "Impossibile scaricare la rubrica %1.",
  "Het telefoonboek %1 kon niet worden gedownload.",
  "Não foi possível transferir a agenda %1.")

# Ports: the station editor names a field's label, the settings a port's name.
T("The port %1 of %2 cannot be used: a port is a number from 1 to 65535.",
  "Der Port %1 von %2 ist nicht verwendbar: Ein Port ist eine Zahl von 1 bis 65535.",
  "El puerto %1 de %2 no se puede usar: un puerto es un número de 1 a 65535.",
  "Le port %1 de %2 est inutilisable : un port est un nombre de 1 à 65535.",
  "La porta %1 di %2 non è utilizzabile: una porta è un numero da 1 a 65535.",
  "De poort %1 van %2 is niet bruikbaar: een poort is een getal van 1 tot 65535.",
  "A porta %1 de %2 não pode ser usada: uma porta é um número de 1 a 65535.")
T("The RTP port %1 of the settings cannot be used: a port is a number from 1 to 65535.",
  "Der RTP-Port %1 der Einstellungen ist nicht verwendbar: Ein Port ist eine Zahl von 1 bis 65535.",
  "El puerto RTP %1 de la configuración no se puede usar: un puerto es un número de 1 a 65535.",
  "Le port RTP %1 des paramètres est inutilisable : un port est un nombre de 1 à 65535.",
  "La porta RTP %1 delle opzioni non è utilizzabile: una porta è un numero da 1 a 65535.",
  "De RTP-poort %1 uit de opties is niet bruikbaar: een poort is een getal van 1 tot 65535.",
  "A porta RTP %1 das opções não pode ser usada: uma porta é um número de 1 a 65535.")
T("The port %1 of the %2 cannot be used: a port is a number from 1 to 65535.",
  "Der Port %1 im Feld „%2“ ist nicht verwendbar: Ein Port ist eine Zahl von 1 bis 65535.",
  "El puerto %1 del campo \"%2\" no se puede usar: un puerto es un número de 1 a 65535.",
  "Le port %1 du champ « %2 » est inutilisable : un port est un nombre de 1 à 65535.",
  "La porta %1 del campo \"%2\" non è utilizzabile: una porta è un numero da 1 a 65535.",
  "De poort %1 in het veld \"%2\" is niet bruikbaar: een poort is een getal van 1 tot 65535.",
  "A porta %1 do campo \"%2\" não pode ser usada: uma porta é um número de 1 a 65535.")
T("RTP port", "RTP-Port", "Puerto RTP", "Port RTP", "Porta RTP", "RTP-poort", "Porta RTP")
T("Ember+ port", "Ember+-Port", "Puerto Ember+", "Port Ember+", "Porta Ember+", "Ember+-poort", "Porta Ember+")
T("The %1 \"%2\" cannot be used: a port is a number from 1 to 65535.",
  "Der Wert „%2“ für %1 ist nicht verwendbar: Ein Port ist eine Zahl von 1 bis 65535.",
  "El valor \"%2\" de %1 no se puede usar: un puerto es un número de 1 a 65535.",
  "La valeur « %2 » de %1 est inutilisable : un port est un nombre de 1 à 65535.",
  "Il valore \"%2\" di %1 non è utilizzabile: una porta è un numero da 1 a 65535.",
  "De waarde \"%2\" voor %1 is niet bruikbaar: een poort is een getal van 1 tot 65535.",
  "O valor \"%2\" de %1 não pode ser usado: uma porta é um número de 1 a 65535.")

# SIP over TLS: the reason a registrar's certificate is refused.
T("the server's certificate does not name %1",
  "das Zertifikat des Servers lautet nicht auf %1",
  "el certificado del servidor no corresponde a %1",
  "le certificat du serveur ne désigne pas %1",
  "il certificato del server non corrisponde a %1",
  "het certificaat van de server is niet op naam van %1",
  "o certificado do servidor não corresponde a %1")
T("the server's certificate has expired", "das Zertifikat des Servers ist abgelaufen", "el certificado del servidor ha caducado", "le certificat du serveur a expiré", "il certificato del server è scaduto", "het certificaat van de server is verlopen", "o certificado do servidor expirou")
T("the server's certificate is not trusted", "dem Zertifikat des Servers wird nicht vertraut", "el certificado del servidor no es de confianza", "le certificat du serveur n'est pas approuvé", "il certificato del server non è attendibile", "het certificaat van de server wordt niet vertrouwd", "o certificado do servidor não é fidedigno")
T("Can not start video input, Maybe not connected ?",
  "Der Videoeingang kann nicht gestartet werden. Vielleicht nicht angeschlossen?",
  "No se puede iniciar la entrada de vídeo. ¿Quizá no está conectada?",
  "Impossible de démarrer l'entrée vidéo. Peut-être n'est-elle pas connectée ?",
  "Impossibile avviare l'ingresso video. Forse non è collegato?",
  "Kan de video-ingang niet starten. Misschien niet aangesloten?",
  "Não é possível iniciar a entrada de vídeo. Talvez não esteja ligada?")

# FTP upload
T("Protocol \"%1\" is unknown", "Protokoll „%1“ ist unbekannt", "El protocolo \"%1\" es desconocido", "Le protocole « %1 » est inconnu", "Il protocollo \"%1\" è sconosciuto", "Protocol \"%1\" is onbekend", "O protocolo \"%1\" é desconhecido")
T("The server's address is empty", "Die Serveradresse ist leer", "La dirección del servidor está vacía", "L'adresse du serveur est vide", "L'indirizzo del server è vuoto", "Het serveradres is leeg", "O endereço do servidor está vazio")
T("The file to transfer cannot be read", "Die zu übertragende Datei kann nicht gelesen werden", "No se puede leer el archivo que transferir", "Impossible de lire le fichier à transférer", "Impossibile leggere il file da trasferire", "Kan het over te dragen bestand niet lezen", "Não é possível ler o ficheiro a transferir")
T("A line break in the name, user or password", "Ein Zeilenumbruch im Namen, Benutzer oder Passwort", "Hay un salto de línea en el nombre, el usuario o la contraseña", "Un saut de ligne dans le nom, l'utilisateur ou le mot de passe", "Un a capo nel nome, nell'utente o nella password", "Een regeleinde in de naam, gebruiker of het wachtwoord", "Uma quebra de linha no nome, utilizador ou palavra-passe")
T("The server closed the connection.", "Der Server hat die Verbindung geschlossen.", "El servidor cerró la conexión.", "Le serveur a fermé la connexion.", "Il server ha chiuso la connessione.", "De server heeft de verbinding gesloten.", "O servidor fechou a ligação.")
T("The server closed the data connection.", "Der Server hat die Datenverbindung geschlossen.", "El servidor cerró la conexión de datos.", "Le serveur a fermé la connexion de données.", "Il server ha chiuso la connessione dati.", "De server heeft de dataverbinding gesloten.", "O servidor fechou a ligação de dados.")
T("The server's answer is not FTP.", "Die Antwort des Servers ist kein FTP.", "La respuesta del servidor no es FTP.", "La réponse du serveur n'est pas du FTP.", "La risposta del server non è FTP.", "Het antwoord van de server is geen FTP.", "A resposta do servidor não é FTP.")
T("Operation canceled", "Vorgang abgebrochen", "Operación cancelada", "Opération annulée", "Operazione annullata", "Bewerking geannuleerd", "Operação cancelada")
T("Unknown error", "Unbekannter Fehler", "Error desconocido", "Erreur inconnue", "Errore sconosciuto", "Onbekende fout", "Erro desconhecido")

# Backup: restoring and the credentials a restore cannot carry over.
T("Cannot write %1: %2", "%1 kann nicht geschrieben werden: %2", "No se puede escribir %1: %2", "Impossible d'écrire %1 : %2", "Impossibile scrivere %1: %2", "Kan %1 niet schrijven: %2", "Não é possível escrever %1: %2")
T("%1 would be %2 MiB, larger than a phonebook can be (16 MiB): nothing restored.",
  "%1 wäre %2 MiB groß, größer als ein Telefonbuch sein kann (16 MiB): nichts wiederhergestellt.",
  "%1 ocuparía %2 MiB, más de lo que puede ocupar una agenda (16 MiB): no se ha restaurado nada.",
  "%1 ferait %2 Mio, plus qu'un annuaire ne peut faire (16 Mio) : rien n'a été restauré.",
  "%1 occuperebbe %2 MiB, più di quanto possa essere una rubrica (16 MiB): nulla è stato ripristinato.",
  "%1 zou %2 MiB zijn, groter dan een telefoonboek kan zijn (16 MiB): niets hersteld.",
  "%1 teria %2 MiB, mais do que uma agenda pode ter (16 MiB): nada foi restaurado.")
T("The files of the archive would take %1 MiB, more than a backup holds (%2 MiB): nothing restored.",
  "Die Dateien des Archivs würden %1 MiB belegen, mehr als eine Sicherung enthält (%2 MiB): nichts wiederhergestellt.",
  "Los archivos del archivo comprimido ocuparían %1 MiB, más de lo que contiene una copia de seguridad (%2 MiB): no se ha restaurado nada.",
  "Les fichiers de l'archive occuperaient %1 Mio, plus que ne contient une sauvegarde (%2 Mio) : rien n'a été restauré.",
  "I file dell'archivio occuperebbero %1 MiB, più di quanto contenga un backup (%2 MiB): nulla è stato ripristinato.",
  "De bestanden van het archief zouden %1 MiB innemen, meer dan een back-up bevat (%2 MiB): niets hersteld.",
  "Os ficheiros do arquivo ocupariam %1 MiB, mais do que uma cópia de segurança contém (%2 MiB): nada foi restaurado.")
T("Not restored (no part of a backup): %1", "Nicht wiederhergestellt (nicht Teil einer Sicherung): %1", "No restaurado (no forma parte de una copia de seguridad): %1", "Non restauré (ne fait pas partie d'une sauvegarde) : %1", "Non ripristinato (non fa parte di un backup): %1", "Niet hersteld (geen deel van een back-up): %1", "Não restaurado (não faz parte de uma cópia de segurança): %1")
T("These credentials were stored on another computer and must be entered again: %1",
  "Diese Zugangsdaten wurden auf einem anderen Computer gespeichert und müssen neu eingegeben werden: %1",
  "Estas credenciales se guardaron en otro ordenador y deben introducirse de nuevo: %1",
  "Ces identifiants ont été enregistrés sur un autre ordinateur et doivent être saisis à nouveau : %1",
  "Queste credenziali sono state salvate su un altro computer e vanno inserite di nuovo: %1",
  "Deze aanmeldgegevens zijn op een andere computer opgeslagen en moeten opnieuw worden ingevoerd: %1",
  "Estas credenciais foram guardadas noutro computador e têm de ser introduzidas novamente: %1")
T("SIP account: user", "SIP-Konto: Benutzer", "Cuenta SIP: usuario", "Compte SIP : utilisateur", "Account SIP: utente", "SIP-account: gebruiker", "Conta SIP: utilizador")
T("SIP account: password", "SIP-Konto: Passwort", "Cuenta SIP: contraseña", "Compte SIP : mot de passe", "Account SIP: password", "SIP-account: wachtwoord", "Conta SIP: palavra-passe")
T("Relay account: user", "Relay-Konto: Benutzer", "Cuenta de relé: usuario", "Compte relais : utilisateur", "Account relay: utente", "Relay-account: gebruiker", "Conta de retransmissão: utilizador")
T("Relay account: password", "Relay-Konto: Passwort", "Cuenta de relé: contraseña", "Compte relais : mot de passe", "Account relay: password", "Relay-account: wachtwoord", "Conta de retransmissão: palavra-passe")
T("Phonebook account: user", "Telefonbuch-Konto: Benutzer", "Cuenta de la agenda: usuario", "Compte de l'annuaire : utilisateur", "Account rubrica: utente", "Telefoonboekaccount: gebruiker", "Conta da agenda: utilizador")
T("Phonebook account: password", "Telefonbuch-Konto: Passwort", "Cuenta de la agenda: contraseña", "Compte de l'annuaire : mot de passe", "Account rubrica: password", "Telefoonboekaccount: wachtwoord", "Conta da agenda: palavra-passe")
T("Upload account: user", "Upload-Konto: Benutzer", "Cuenta de subida: usuario", "Compte d'envoi : utilisateur", "Account di caricamento: utente", "Uploadaccount: gebruiker", "Conta de envio: utilizador")
T("Upload account: password", "Upload-Konto: Passwort", "Cuenta de subida: contraseña", "Compte d'envoi : mot de passe", "Account di caricamento: password", "Uploadaccount: wachtwoord", "Conta de envio: palavra-passe")
T("DIRA account: user", "DIRA-Konto: Benutzer", "Cuenta DIRA: usuario", "Compte DIRA : utilisateur", "Account DIRA: utente", "DIRA-account: gebruiker", "Conta DIRA: utilizador")
T("DIRA account: password", "DIRA-Konto: Passwort", "Cuenta DIRA: contraseña", "Compte DIRA : mot de passe", "Account DIRA: password", "DIRA-account: wachtwoord", "Conta DIRA: palavra-passe")
T("FTP account: user", "FTP-Konto: Benutzer", "Cuenta FTP: usuario", "Compte FTP : utilisateur", "Account FTP: utente", "FTP-account: gebruiker", "Conta FTP: utilizador")
T("FTP account: password", "FTP-Konto: Passwort", "Cuenta FTP: contraseña", "Compte FTP : mot de passe", "Account FTP: password", "FTP-account: wachtwoord", "Conta FTP: palavra-passe")
T("SIP identity %1: user", "SIP-Identität %1: Benutzer", "Identidad SIP %1: usuario", "Identité SIP %1 : utilisateur", "Identità SIP %1: utente", "SIP-identiteit %1: gebruiker", "Identidade SIP %1: utilizador")
T("SIP identity %1: password", "SIP-Identität %1: Passwort", "Identidad SIP %1: contraseña", "Identité SIP %1 : mot de passe", "Identità SIP %1: password", "SIP-identiteit %1: wachtwoord", "Identidade SIP %1: palavra-passe")

# Backup: a restore that checks every entry whole before it replaces anything.
T("%1 is damaged (its data ends after %2 of its %3 bytes): nothing restored.",
  "%1 ist beschädigt (seine Daten enden nach %2 von %3 Bytes): nichts wiederhergestellt.",
  "%1 está dañado (sus datos terminan tras %2 de sus %3 bytes): no se ha restaurado nada.",
  "%1 est endommagé (ses données s'arrêtent après %2 de ses %3 octets) : rien n'a été restauré.",
  "%1 è danneggiato (i suoi dati finiscono dopo %2 dei suoi %3 byte): nulla è stato ripristinato.",
  "%1 is beschadigd (de gegevens houden op na %2 van de %3 bytes): niets hersteld.",
  "%1 está danificado (os dados terminam após %2 dos seus %3 bytes): nada foi restaurado.")
T("%1 is damaged (its data does not match its checksum): nothing restored.",
  "%1 ist beschädigt (seine Daten passen nicht zu ihrer Prüfsumme): nichts wiederhergestellt.",
  "%1 está dañado (sus datos no coinciden con su suma de comprobación): no se ha restaurado nada.",
  "%1 est endommagé (ses données ne correspondent pas à leur somme de contrôle) : rien n'a été restauré.",
  "%1 è danneggiato (i suoi dati non corrispondono al loro checksum): nulla è stato ripristinato.",
  "%1 is beschadigd (de gegevens passen niet bij de controlesom): niets hersteld.",
  "%1 está danificado (os dados não correspondem à soma de verificação): nada foi restaurado.")
T("%1 is damaged (its data cannot be read): nothing restored.",
  "%1 ist beschädigt (seine Daten können nicht gelesen werden): nichts wiederhergestellt.",
  "%1 está dañado (sus datos no se pueden leer): no se ha restaurado nada.",
  "%1 est endommagé (ses données sont illisibles) : rien n'a été restauré.",
  "%1 è danneggiato (i suoi dati non si possono leggere): nulla è stato ripristinato.",
  "%1 is beschadigd (de gegevens kunnen niet worden gelezen): niets hersteld.",
  "%1 está danificado (os dados não podem ser lidos): nada foi restaurado.")
T("%1 leads out of the data folder: nothing restored.",
  "%1 führt aus dem Datenordner hinaus: nichts wiederhergestellt.",
  "%1 sale de la carpeta de datos: no se ha restaurado nada.",
  "%1 sort du dossier de données : rien n'a été restauré.",
  "%1 esce dalla cartella dei dati: nulla è stato ripristinato.",
  "%1 leidt uit de gegevensmap: niets hersteld.",
  "%1 sai da pasta de dados: nada foi restaurado.")
T("Entry %1 of the archive cannot be read: nothing restored.",
  "Eintrag %1 des Archivs kann nicht gelesen werden: nichts wiederhergestellt.",
  "La entrada %1 del archivo comprimido no se puede leer: no se ha restaurado nada.",
  "L'entrée %1 de l'archive est illisible : rien n'a été restauré.",
  "La voce %1 dell'archivio non si può leggere: nulla è stato ripristinato.",
  "Item %1 van het archief kan niet worden gelezen: niets hersteld.",
  "A entrada %1 do arquivo não pode ser lida: nada foi restaurado.")
T("The archive holds more entries than a backup holds (%1): nothing restored.",
  "Das Archiv enthält mehr Einträge, als eine Sicherung enthält (%1): nichts wiederhergestellt.",
  "El archivo comprimido contiene más entradas de las que contiene una copia de seguridad (%1): no se ha restaurado nada.",
  "L'archive contient plus d'entrées que n'en contient une sauvegarde (%1) : rien n'a été restauré.",
  "L'archivio contiene più voci di quante ne contenga un backup (%1): nulla è stato ripristinato.",
  "Het archief bevat meer items dan een back-up bevat (%1): niets hersteld.",
  "O arquivo contém mais entradas do que uma cópia de segurança contém (%1): nada foi restaurado.")

# Update check: an answer too large to be a versions file.
T("The update server's answer is larger than a versions file can be (16 MiB): not read.",
  "Die Antwort des Update-Servers ist größer, als eine Versionsdatei sein kann (16 MiB): nicht gelesen.",
  "La respuesta del servidor de actualizaciones es mayor de lo que puede ser un archivo de versiones (16 MiB): no se ha leído.",
  "La réponse du serveur de mise à jour dépasse la taille maximale d'un fichier de versions (16 Mio) : non lue.",
  "La risposta del server degli aggiornamenti è più grande di quanto possa essere un file delle versioni (16 MiB): non letta.",
  "Het antwoord van de updateserver is groter dan een versiebestand kan zijn (16 MiB): niet gelezen.",
  "A resposta do servidor de atualizações é maior do que um ficheiro de versões pode ser (16 MiB): não lida.")

# --- station list: a phonebook file with more stations than a phonebook lists ---
T("Too many stations", "Zu viele Stationen", "Demasiadas estaciones", "Trop de stations", "Troppe stazioni", "Te veel stations", "Demasiadas estações")
T("%1 holds %2 stations.\nThe station list shows only %3 of them; the others stay in the file.",
  "%1 enthält %2 Stationen.\nDie Stationsliste zeigt nur %3 davon; die übrigen bleiben in der Datei.",
  "%1 contiene %2 estaciones.\nLa lista de estaciones muestra solo %3; las demás se quedan en el archivo.",
  "%1 contient %2 stations.\nLa liste des stations n'en affiche que %3 ; les autres restent dans le fichier.",
  "%1 contiene %2 stazioni.\nL'elenco stazioni ne mostra solo %3; le altre restano nel file.",
  "%1 bevat %2 stations.\nDe stationslijst toont er maar %3; de andere blijven in het bestand.",
  "%1 contém %2 estações.\nA lista de estações mostra apenas %3; as restantes ficam no ficheiro.")
T("The station \"%1\" is not added: the phonebook \"%2\" is full.\nA phonebook lists at most %3 stations.",
  "Die Station „%1“ wird nicht hinzugefügt: Das Telefonbuch „%2“ ist voll.\nEin Telefonbuch listet höchstens %3 Stationen.",
  "La estación \"%1\" no se añade: la agenda \"%2\" está llena.\nUna agenda muestra como máximo %3 estaciones.",
  "La station « %1 » n'est pas ajoutée : l'annuaire « %2 » est plein.\nUn annuaire affiche au plus %3 stations.",
  "La stazione \"%1\" non viene aggiunta: la rubrica \"%2\" è piena.\nUna rubrica elenca al massimo %3 stazioni.",
  "Het station \"%1\" wordt niet toegevoegd: het telefoonboek \"%2\" is vol.\nEen telefoonboek toont hoogstens %3 stations.",
  "A estação \"%1\" não é adicionada: a agenda \"%2\" está cheia.\nUma agenda lista no máximo %3 estações.")

# The menus' letters (Alt and the letter, or the letter in an open menu): one
# letter of its own per entry of a menu, in every language.
T('&File', '&Datei', '&Archivo', '&Fichier', '&File', '&Bestand', '&Arquivo')
T('&Tools', '&Extras', '&Herramientas', '&Outils', '&Strumenti', '&Extra', '&Ferramentas')
T('&Presence', '&Präsenz', '&Presencia', '&Présence', '&Presenza', '&Aanwezigheid', '&Presença')
T('&Help', '&Hilfe', 'A&yuda', '&Aide', '&Aiuto', '&Help', 'A&juda')
T('&Open file for playing...', '&Datei zum Abspielen öffnen...', '&Abrir archivo para reproducir...', '&Ouvrir un fichier à lire...', '&Apri file da riprodurre...', '&Bestand openen om af te spelen...', '&Abrir arquivo para reproduzir...')
T('Choose file to &record to...', '&Aufnahmedatei wählen...', '&Elegir archivo de grabación...', "&Choisir le fichier d'enregistrement...", '&Scegli file di registrazione...', '&Opnamebestand kiezen...', '&Escolher arquivo de gravação...')
T('Add Phone&book', '&Telefonbuch hinzufügen', 'Aña&dir agenda', '&Ajouter un annuaire', 'Aggiungi &rubrica', '&Telefoonboek toevoegen', 'A&dicionar agenda')
T('&Add Station...', '&Station hinzufügen...', 'Añad&ir estación...', 'Ajouter &une station...', 'A&ggiungi stazione...', '&Station toevoegen...', 'Ad&icionar estação...')
T('E&xit', '&Beenden', '&Salir', '&Quitter', '&Esci', '&Afsluiten', '&Sair')
T('From a &file', '&Aus einer Datei', '&Desde un archivo', '&Depuis un fichier', '&Da un file', '&Uit een bestand', '&De um arquivo')
T('From the &internet', 'Aus &dem Internet', 'Desde &Internet', 'Depuis &Internet', 'Da &Internet', '&Van internet', 'Da &internet')
KEEP.add('A&FT')
KEEP.add('FT&P')
KEEP.add('F&T')
KEEP.add('S&cotty')
KEEP.add('STO&RY')
T('Audio &Editor', '&Audio-Editor', '&Editor de audio', 'Éditeur &audio', '&Editor audio', '&Audio-editor', '&Editor de áudio')
T('Select a &station...', '&Station wählen...', 'Elegir &una estación...', 'Choisir &une station...', '&Scegli una stazione...', '&Station kiezen...', 'Escolher &uma estação...')
T('Select &audio I/O...', 'Audio-&Ein-/Ausgabe wählen...', 'Elegir E/&S de audio...', 'Choisir &les E/S audio...', 'Scegli &I/O audio...', 'Audio-&in/uitvoer kiezen...', 'Escolher E/&S de áudio...')
T('Select &video ...', '&Video wählen ...', 'Elegir &vídeo ...', 'Choisir la &vidéo ...', 'Scegli &video ...', '&Video kiezen ...', 'Escolher &vídeo ...')
T('&Options...', 'E&instellungen...', '&Opciones...', '&Options...', '&Opzioni...', '&Opties...', '&Opções...')
T('A&bout', 'Ü&ber', '&Acerca de', 'À propo&s', 'I&nformazioni', 'Ov&er', 'So&bre')
T('&available', '&verfügbar', '&disponible', '&disponible', '&disponibile', '&beschikbaar', '&disponível')
T('&busy', '&beschäftigt', '&ocupado', '&occupé', '&occupato', 'b&ezet', '&ocupado')
T('a&way', '&abwesend', '&ausente', '&absent', '&assente', '&afwezig', '&ausente')
T('on the &phone', 'am &Telefon', 'al &teléfono', 'au &téléphone', 'al &telefono', 'aan &de telefoon', 'ao &telefone')
T('&offline', '&offline', 'd&esconectado', '&hors ligne', '&non in linea', '&offline', 'o&ffline')
T('&User guide', '&Benutzerhandbuch', '&Guía del usuario', "&Guide de l'utilisateur", '&Guida utente', '&Gebruikershandleiding', '&Guia do utilizador')
KEEP.add("F1")
# The user guide, the long station names and the dialogs' titles.
T("User guide", "Benutzerhandbuch", "Guía del usuario", "Guide de l'utilisateur", "Guida utente", "Gebruikershandleiding", "Guia do utilizador")
T("The user guide (%1) is not installed beside the program.", "Das Benutzerhandbuch (%1) ist nicht neben dem Programm installiert.", "La guía del usuario (%1) no está instalada junto al programa.", "Le guide de l'utilisateur (%1) n'est pas installé à côté du programme.", "La guida utente (%1) non è installata accanto al programma.", "De gebruikershandleiding (%1) is niet naast het programma geïnstalleerd.", "O guia do utilizador (%1) não está instalado junto ao programa.")
T("The desktop has no program to open the user guide %1.", "Der Desktop hat kein Programm, um das Benutzerhandbuch %1 zu öffnen.", "El escritorio no tiene ningún programa para abrir la guía del usuario %1.", "Le bureau n'a aucun programme pour ouvrir le guide de l'utilisateur %1.", "Il desktop non ha alcun programma per aprire la guida utente %1.", "Het bureaublad heeft geen programma om de gebruikershandleiding %1 te openen.", "O ambiente de trabalho não tem nenhum programa para abrir o guia do utilizador %1.")
T("Station names shortened", "Stationsnamen gekürzt", "Nombres de estación acortados", "Noms de station raccourcis", "Nomi di stazione abbreviati", "Stationsnamen ingekort", "Nomes de estação encurtados")
T("Station names in %1 are longer than 255 bytes (%2 of them).\nThe station list shows them shortened to fit.", "Stationsnamen in %1 sind länger als 255 Byte (%2 davon).\nDie Stationsliste zeigt sie gekürzt.", "Hay nombres de estación en %1 de más de 255 bytes (%2).\nLa lista de estaciones los muestra acortados.", "Des noms de station dans %1 dépassent 255 octets (%2).\nLa liste des stations les affiche raccourcis.", "Alcuni nomi di stazione in %1 superano i 255 byte (%2).\nL'elenco delle stazioni li mostra abbreviati.", "Stationsnamen in %1 zijn langer dan 255 bytes (%2 ervan).\nDe stationslijst toont ze ingekort.", "Há nomes de estação em %1 com mais de 255 bytes (%2).\nA lista de estações mostra-os encurtados.")
T("Station added", "Station hinzugefügt", "Estación añadida", "Station ajoutée", "Stazione aggiunta", "Station toegevoegd", "Estação adicionada")
T("Incoming call", "Eingehender Anruf", "Llamada entrante", "Appel entrant", "Chiamata in arrivo", "Inkomende oproep", "Chamada recebida")
# The station list's context menu, with its letters.
C("choosestation", "&Edit", "&Bearbeiten", "&Editar", "&Modifier", "&Modifica", "&Bewerken", "&Editar")
C("choosestation", "&Remove", "&Entfernen", "&Quitar", "&Retirer", "&Rimuovi", "&Verwijderen", "&Remover")
C("choosestation", "&Update", "&Aktualisieren", "&Actualizar", "&Mettre à jour", "&Aggiorna", "&Bijwerken", "&Atualizar")
# The sound server's absence, a port taken by another program, the call's
# notices and the settings file another user owns.
T("No sound server was found.\nStart the sound server (PulseAudio or PipeWire) and choose the audio devices again.",
  "Kein Soundserver gefunden.\nStarten Sie den Soundserver (PulseAudio oder PipeWire) und wählen Sie die Audiogeräte erneut.",
  "No se ha encontrado ningún servidor de sonido.\nInicie el servidor de sonido (PulseAudio o PipeWire) y vuelva a elegir los dispositivos de audio.",
  "Aucun serveur de son trouvé.\nDémarrez le serveur de son (PulseAudio ou PipeWire) et choisissez à nouveau les périphériques audio.",
  "Nessun server audio trovato.\nAvvia il server audio (PulseAudio o PipeWire) e scegli di nuovo i dispositivi audio.",
  "Geen geluidsserver gevonden.\nStart de geluidsserver (PulseAudio of PipeWire) en kies de audioapparaten opnieuw.",
  "Não foi encontrado nenhum servidor de som.\nInicie o servidor de som (PulseAudio ou PipeWire) e escolha novamente os dispositivos de áudio.")
T("No audio devices were found.\nThe sound server has no microphone and no output.",
  "Keine Audiogeräte gefunden.\nDer Soundserver hat weder Mikrofon noch Ausgang.",
  "No se ha encontrado ningún dispositivo de audio.\nEl servidor de sonido no tiene micrófono ni salida.",
  "Aucun périphérique audio trouvé.\nLe serveur de son n'a ni micro ni sortie.",
  "Nessun dispositivo audio trovato.\nIl server audio non ha né microfono né uscita.",
  "Geen audioapparaten gevonden.\nDe geluidsserver heeft geen microfoon en geen uitgang.",
  "Não foi encontrado nenhum dispositivo de áudio.\nO servidor de som não tem microfone nem saída.")
T("No microphone was found.\nThe sound server has no audio input.",
  "Kein Mikrofon gefunden.\nDer Soundserver hat keinen Audioeingang.",
  "No se ha encontrado ningún micrófono.\nEl servidor de sonido no tiene entrada de audio.",
  "Aucun micro trouvé.\nLe serveur de son n'a pas d'entrée audio.",
  "Nessun microfono trovato.\nIl server audio non ha ingressi audio.",
  "Geen microfoon gevonden.\nDe geluidsserver heeft geen audio-ingang.",
  "Não foi encontrado nenhum microfone.\nO servidor de som não tem entrada de áudio.")
T("No audio output was found.\nThe sound server has no output device.",
  "Kein Audioausgang gefunden.\nDer Soundserver hat kein Ausgabegerät.",
  "No se ha encontrado ninguna salida de audio.\nEl servidor de sonido no tiene dispositivo de salida.",
  "Aucune sortie audio trouvée.\nLe serveur de son n'a pas de périphérique de sortie.",
  "Nessuna uscita audio trovata.\nIl server audio non ha dispositivi di uscita.",
  "Geen audio-uitgang gevonden.\nDe geluidsserver heeft geen uitvoerapparaat.",
  "Não foi encontrada nenhuma saída de áudio.\nO servidor de som não tem dispositivo de saída.")
T("Port in use", "Port belegt", "Puerto en uso", "Port occupé", "Porta in uso", "Poort in gebruik", "Porta em uso")
T("Port %1 is in use by another program.\nThe studio sends its audio to port %1: on another port it does not arrive unless the studio sends there too.\n\nClose the other program and press again, or listen on port %2.",
  "Port %1 wird von einem anderen Programm belegt.\nDas Studio sendet seinen Ton an Port %1: Auf einem anderen Port kommt er nur an, wenn das Studio auch dorthin sendet.\n\nSchließen Sie das andere Programm und drücken Sie erneut, oder empfangen Sie auf Port %2.",
  "El puerto %1 está en uso por otro programa.\nEl estudio envía su audio al puerto %1: a otro puerto no llega, salvo que el estudio también envíe allí.\n\nCierre el otro programa y vuelva a pulsar, o escuche en el puerto %2.",
  "Le port %1 est utilisé par un autre programme.\nLe studio envoie son audio sur le port %1 : sur un autre port, il n'arrive que si le studio y envoie aussi.\n\nFermez l'autre programme et appuyez à nouveau, ou écoutez sur le port %2.",
  "La porta %1 è usata da un altro programma.\nLo studio invia il suo audio alla porta %1: su un'altra porta non arriva, a meno che lo studio non invii anche lì.\n\nChiudi l'altro programma e premi di nuovo, oppure ascolta sulla porta %2.",
  "Poort %1 wordt door een ander programma gebruikt.\nDe studio stuurt zijn audio naar poort %1: op een andere poort komt die alleen aan als de studio ook daarheen stuurt.\n\nSluit het andere programma en druk opnieuw, of luister op poort %2.",
  "A porta %1 está a ser usada por outro programa.\nO estúdio envia o seu áudio para a porta %1: noutra porta só chega se o estúdio também enviar para lá.\n\nFeche o outro programa e carregue novamente, ou escute na porta %2.")
T("Listen on port %1", "Auf Port %1 empfangen", "Escuchar en el puerto %1", "Écouter sur le port %1", "Ascolta sulla porta %1", "Luisteren op poort %1", "Escutar na porta %1")
T("Port %1 is in use by another program.",
  "Port %1 wird von einem anderen Programm belegt.",
  "El puerto %1 está en uso por otro programa.",
  "Le port %1 est utilisé par un autre programme.",
  "La porta %1 è usata da un altro programma.",
  "Poort %1 wordt door een ander programma gebruikt.",
  "A porta %1 está a ser usada por outro programa.")
T("The call to %1 was refused: nothing takes calls at that address and port.",
  "Der Anruf bei %1 wurde abgewiesen: Unter dieser Adresse und diesem Port nimmt nichts Anrufe an.",
  "La llamada a %1 fue rechazada: nada acepta llamadas en esa dirección y puerto.",
  "L'appel vers %1 a été refusé : rien ne prend d'appels à cette adresse et sur ce port.",
  "La chiamata a %1 è stata rifiutata: a quell'indirizzo e porta nessuno accetta chiamate.",
  "De oproep naar %1 is geweigerd: op dat adres en die poort neemt niets oproepen aan.",
  "A chamada para %1 foi recusada: nada aceita chamadas nesse endereço e porta.")
T("The call to %1 failed: the studio's side answered with error %2.",
  "Der Anruf bei %1 ist fehlgeschlagen: Die Seite des Studios antwortete mit Fehler %2.",
  "La llamada a %1 falló: el lado del estudio respondió con el error %2.",
  "L'appel vers %1 a échoué : le côté studio a répondu par l'erreur %2.",
  "La chiamata a %1 non è riuscita: il lato dello studio ha risposto con l'errore %2.",
  "De oproep naar %1 is mislukt: de kant van de studio antwoordde met fout %2.",
  "A chamada para %1 falhou: o lado do estúdio respondeu com o erro %2.")
T("The studio ended the call.", "Das Studio hat den Anruf beendet.", "El estudio finalizó la llamada.", "Le studio a mis fin à l'appel.", "Lo studio ha chiuso la chiamata.", "De studio heeft de oproep beëindigd.", "O estúdio terminou a chamada.")
# The reason inside "Registration lost (%1)": lower case, as it stands there.
T("no answer", "keine Antwort", "sin respuesta", "pas de réponse", "nessuna risposta", "geen antwoord", "sem resposta")
T("Registration lost (%1): trying again", "Registrierung verloren (%1): neuer Versuch", "Registro perdido (%1): reintentando", "Enregistrement perdu (%1) : nouvel essai", "Registrazione persa (%1): nuovo tentativo", "Registratie verloren (%1): opnieuw proberen", "Registo perdido (%1): a tentar novamente")
T("No server address filled in.\nPlease fill in the URL or ip-address in the station's destination field.",
  "Keine Serveradresse eingetragen.\nBitte tragen Sie im Feld Ziel der Station die URL oder IP-Adresse ein.",
  "No se ha indicado ninguna dirección de servidor.\nIndique la URL o la dirección IP en el campo destino de la estación.",
  "Aucune adresse de serveur indiquée.\nVeuillez saisir l'URL ou l'adresse IP dans le champ destination de la station.",
  "Nessun indirizzo del server inserito.\nInserisci l'URL o l'indirizzo IP nel campo destinazione della stazione.",
  "Geen serveradres ingevuld.\nVul de URL of het IP-adres in bij het veld bestemming van het station.",
  "Não foi indicado nenhum endereço de servidor.\nIndique o URL ou o endereço IP no campo destino da estação.")
T("Format changed to %1", "Format gewechselt zu %1", "Formato cambiado a %1", "Format changé en %1", "Formato cambiato in %1", "Formaat gewijzigd in %1", "Formato alterado para %1")
T("Gap on air: %1 s of the microphone left out",
  "Sendelücke: %1 s des Mikrofons ausgelassen",
  "Corte en antena: se omitieron %1 s del micrófono",
  "Trou à l'antenne : %1 s du micro omises",
  "Buco in onda: %1 s di microfono omessi",
  "Gat in de uitzending: %1 s van de microfoon weggelaten",
  "Falha no ar: %1 s do microfone omitidos")
T("Call on hold", "Anruf gehalten", "Llamada en espera", "Appel en attente", "Chiamata in attesa", "Oproep in de wacht", "Chamada em espera")
T("Nothing received from the studio", "Nichts vom Studio empfangen", "No llega nada del estudio", "Rien reçu du studio", "Nulla ricevuto dallo studio", "Niets ontvangen van de studio", "Nada recebido do estúdio")
T("Answering %1...", "%1 wird angenommen...", "Respondiendo a %1...", "Réponse à %1...", "Risposta a %1...", "%1 beantwoorden...", "A atender %1...")
T("Calling %1...", "%1 wird angerufen...", "Llamando a %1...", "Appel vers %1...", "Chiamata a %1...", "%1 bellen...", "A ligar para %1...")
T("Another source is sending to this call", "Eine andere Quelle sendet in diesen Anruf", "Otra fuente está enviando a esta llamada", "Une autre source émet vers cet appel", "Un'altra sorgente sta inviando a questa chiamata", "Een andere bron zendt naar deze oproep", "Outra fonte está a enviar para esta chamada")
T("Settings not read", "Einstellungen nicht gelesen", "Configuración no leída", "Paramètres non lus", "Impostazioni non lette", "Instellingen niet gelezen", "Definições não lidas")
T("The settings file\n%1\ncan not be read: it may belong to another user, after a start with sudo.\n\nThis run starts with the settings of a first start and keeps none of its changes; the file is left as it is. Give the file back to your user to use it again.",
  "Die Einstellungsdatei\n%1\nkann nicht gelesen werden: Sie gehört vielleicht nach einem Start mit sudo einem anderen Benutzer.\n\nDieser Lauf beginnt mit den Einstellungen eines ersten Starts und behält keine seiner Änderungen; die Datei bleibt, wie sie ist. Geben Sie die Datei Ihrem Benutzer zurück, um sie wieder zu verwenden.",
  "El archivo de configuración\n%1\nno se puede leer: puede pertenecer a otro usuario, tras un inicio con sudo.\n\nEsta ejecución empieza con la configuración de un primer inicio y no guarda ninguno de sus cambios; el archivo se deja como está. Devuelva el archivo a su usuario para volver a usarlo.",
  "Le fichier de paramètres\n%1\nne peut pas être lu : il appartient peut-être à un autre utilisateur, après un démarrage avec sudo.\n\nCette session démarre avec les paramètres d'un premier démarrage et n'en conserve aucune modification ; le fichier reste tel quel. Rendez le fichier à votre utilisateur pour l'utiliser de nouveau.",
  "Il file delle impostazioni\n%1\nnon può essere letto: potrebbe appartenere a un altro utente, dopo un avvio con sudo.\n\nQuesta sessione parte con le impostazioni di un primo avvio e non ne conserva alcuna modifica; il file resta com'è. Restituisci il file al tuo utente per usarlo di nuovo.",
  "Het instellingenbestand\n%1\nkan niet worden gelezen: het is misschien van een andere gebruiker, na een start met sudo.\n\nDeze sessie start met de instellingen van een eerste start en bewaart geen van de wijzigingen; het bestand blijft zoals het is. Geef het bestand terug aan uw gebruiker om het weer te gebruiken.",
  "O ficheiro de definições\n%1\nnão pode ser lido: pode pertencer a outro utilizador, após um arranque com sudo.\n\nEsta execução começa com as definições de um primeiro arranque e não guarda nenhuma das suas alterações; o ficheiro fica como está. Devolva o ficheiro ao seu utilizador para o voltar a usar.")
T("Answer too long", "Antwort zu lang", "Respuesta demasiado larga", "Réponse trop longue", "Risposta troppo lunga", "Antwoord te lang", "Resposta demasiado longa")
