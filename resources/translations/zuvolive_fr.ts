<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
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
        <translation>Nom du projet</translation>
    </message>
    <message>
        <source>Automated Begin</source>
        <translation>Début automatique</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Automated End</source>
        <translation>Fin automatique</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation type="unfinished">Éditeur audio</translation>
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
        <translation>Niveau du casque</translation>
    </message>
    <message>
        <source>Headphone Mute/Unmute</source>
        <translation>Casque muet/actif</translation>
    </message>
    <message>
        <source>Headphone Mute Unmute</source>
        <translation>Casque muet actif</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Mic level</source>
        <translation>Niveau micro</translation>
    </message>
    <message>
        <source>Microphone level</source>
        <translation>Niveau du microphone</translation>
    </message>
    <message>
        <source>Switch Cue On/Off</source>
        <translation>Pré-écoute marche/arrêt</translation>
    </message>
    <message>
        <source>Switch Cue On Off</source>
        <translation>Pré-écoute marche arrêt</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Choisir une station...</translation>
    </message>
    <message>
        <source>Select a station</source>
        <translation>Choisir une station</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Choisir le fichier d&apos;enregistrement...</translation>
    </message>
    <message>
        <source>Choose file to record to</source>
        <translation>Choisir le fichier d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Record to... press me</source>
        <translation>Enregistrer vers... appuyez</translation>
    </message>
    <message>
        <source>50:00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Ouvrir un fichier à lire...</translation>
    </message>
    <message>
        <source>Open file for playing</source>
        <translation>Ouvrir un fichier à lire</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Lire depuis... appuyez</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Mic on/transmit</source>
        <translation>Micro actif/émettre</translation>
    </message>
    <message>
        <source>Microphone on and transmit</source>
        <translation>Microphone actif et émission</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>-20dB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Talk Back</source>
        <translation>Retour d&apos;ordres</translation>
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
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Add Phonebook</source>
        <translation>Ajouter un annuaire</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Présence</translation>
    </message>
    <message>
        <source>Open file for playing...</source>
        <translation>Ouvrir un fichier à lire...</translation>
    </message>
    <message>
        <source>L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose file to record to...</source>
        <translation>Choisir le fichier d&apos;enregistrement...</translation>
    </message>
    <message>
        <source>From a file</source>
        <translation>Depuis un fichier</translation>
    </message>
    <message>
        <source>From the internet</source>
        <translation>Depuis Internet</translation>
    </message>
    <message>
        <source>Add Station...</source>
        <translation>Ajouter une station...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Audio Editor</source>
        <translation>Éditeur audio</translation>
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
        <translation>Transfert de fichiers</translation>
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
        <translation>Transfert de sujet</translation>
    </message>
    <message>
        <source>Select a station...</source>
        <translation>Choisir une station...</translation>
    </message>
    <message>
        <source>S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select audio I/O...</source>
        <translation>Choisir les E/S audio...</translation>
    </message>
    <message>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select video ...</source>
        <translation>Choisir la vidéo ...</translation>
    </message>
    <message>
        <source>Select video</source>
        <translation>Choisir la vidéo</translation>
    </message>
    <message>
        <source>V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>available</source>
        <translation>disponible</translation>
    </message>
    <message>
        <source>busy</source>
        <translation>occupé</translation>
    </message>
    <message>
        <source>away</source>
        <translation>absent</translation>
    </message>
    <message>
        <source>on the phone</source>
        <translation>au téléphone</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>hors ligne</translation>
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
        <translation>Micro</translation>
    </message>
    <message>
        <source>MUTE</source>
        <translation>MUET</translation>
    </message>
    <message>
        <source>Fixed
output level
CUE</source>
        <translation>Niveau
fixe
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
        <translation>À propos</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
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
        <translation>Appeler</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Pickup call</source>
        <translation>Prendre l&apos;appel</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Refuser</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Choisir l&apos;entrée/sortie audio</translation>
    </message>
    <message>
        <source>Input: %1
Output: %2</source>
        <translation>Entrée : %1
Sortie : %2</translation>
    </message>
    <message>
        <source>Mic and cue</source>
        <translation>Micro et pré-écoute</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Par défaut du système</translation>
    </message>
    <message>
        <source>unplugged</source>
        <translation>débranchée</translation>
    </message>
    <message>
        <source>removed</source>
        <translation>retirée</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>désactivée</translation>
    </message>
    <message>
        <source>input</source>
        <translation>entrée</translation>
    </message>
    <message>
        <source>output</source>
        <translation>sortie</translation>
    </message>
    <message>
        <source>Your currently selected audio %1 is %2:
%3</source>
        <translation>Votre %1 audio sélectionnée est %2 :
%3</translation>
    </message>
</context>
<context>
    <name>choosefile</name>
    <message>
        <source>One folder up</source>
        <translation>Dossier parent</translation>
    </message>
    <message>
        <source>Delete the selected files</source>
        <translation>Supprimer les fichiers sélectionnés</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>File referral</source>
        <translation>Référence de fichier</translation>
    </message>
    <message>
        <source>This file is referred to by 1 other file.
Delete both files ?</source>
        <translation>Ce fichier est référencé par 1 autre fichier.
Supprimer les deux fichiers ?</translation>
    </message>
    <message>
        <source>This file is referred to by %1 other files.
Delete all files ?</source>
        <translation>Ce fichier est référencé par %1 autres fichiers.
Supprimer tous les fichiers ?</translation>
    </message>
    <message>
        <source>File in use</source>
        <translation>Fichier en cours d&apos;utilisation</translation>
    </message>
    <message>
        <source>%1 is being recorded and cannot be deleted.</source>
        <translation>%1 est en cours d&apos;enregistrement et ne peut pas être supprimé.</translation>
    </message>
</context>
<context>
    <name>choosestation</name>
    <message>
        <source>Select a station</source>
        <translation>Choisir une station</translation>
    </message>
    <message>
        <source>Web links</source>
        <translation>Liens web</translation>
    </message>
    <message>
        <source>&lt;b&gt;My SIP-number:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Mon numéro SIP :&lt;/b&gt;</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nouveau</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>supprimer</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Trier</translation>
    </message>
    <message>
        <source>station list</source>
        <translation>liste des stations</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Last used</source>
        <translation>Dernière utilisation</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Delete Station</source>
        <translation>Supprimer la station</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>Suppression de « %1 »,
êtes-vous sûr ?</translation>
    </message>
</context>
<context>
    <name>choosevideoio</name>
    <message>
        <source>Select video</source>
        <translation type="unfinished">Choisir la vidéo</translation>
    </message>
</context>
<context>
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
</context>
<context>
    <name>xplatform</name>
    <message>
        <source>Incoming call from:
</source>
        <translation>Appel entrant de :
</translation>
    </message>
</context>
</TS>
