<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>BackupArchive</name>
    <message>
        <source>Cannot create archive %1</source>
        <translation>Impossible de créer l&apos;archive %1</translation>
    </message>
    <message>
        <source>Cannot backup settings to %1</source>
        <translation>Impossible de sauvegarder les paramètres dans %1</translation>
    </message>
    <message>
        <source>Cannot create settings %1</source>
        <translation>Impossible de créer le fichier de paramètres %1</translation>
    </message>
    <message>
        <source>Cannot backup %1</source>
        <translation>Impossible de sauvegarder %1</translation>
    </message>
    <message>
        <source>Cannot close the archive</source>
        <translation>Impossible de fermer l&apos;archive</translation>
    </message>
    <message>
        <source>Archive error %1, </source>
        <translation>Erreur d&apos;archive %1, </translation>
    </message>
    <message>
        <source>No Files in the archive !?</source>
        <translation>Aucun fichier dans l&apos;archive !?</translation>
    </message>
    <message>
        <source>Not a zuvo backup archive !</source>
        <translation>Ce n&apos;est pas une archive de sauvegarde ZUVO !</translation>
    </message>
    <message>
        <source>Corrupt zip archive</source>
        <translation>Archive ZIP corrompue</translation>
    </message>
    <message>
        <source>Cannot restore settings from %1</source>
        <translation>Impossible de restaurer les paramètres depuis %1</translation>
    </message>
    <message>
        <source>SIP account: user</source>
        <translation>Compte SIP : utilisateur</translation>
    </message>
    <message>
        <source>SIP account: password</source>
        <translation>Compte SIP : mot de passe</translation>
    </message>
    <message>
        <source>Relay account: user</source>
        <translation>Compte relais : utilisateur</translation>
    </message>
    <message>
        <source>Relay account: password</source>
        <translation>Compte relais : mot de passe</translation>
    </message>
    <message>
        <source>Phonebook account: user</source>
        <translation>Compte de l&apos;annuaire : utilisateur</translation>
    </message>
    <message>
        <source>Phonebook account: password</source>
        <translation>Compte de l&apos;annuaire : mot de passe</translation>
    </message>
    <message>
        <source>Upload account: user</source>
        <translation>Compte d&apos;envoi : utilisateur</translation>
    </message>
    <message>
        <source>Upload account: password</source>
        <translation>Compte d&apos;envoi : mot de passe</translation>
    </message>
    <message>
        <source>DIRA account: user</source>
        <translation>Compte DIRA : utilisateur</translation>
    </message>
    <message>
        <source>DIRA account: password</source>
        <translation>Compte DIRA : mot de passe</translation>
    </message>
    <message>
        <source>FTP account: user</source>
        <translation>Compte FTP : utilisateur</translation>
    </message>
    <message>
        <source>FTP account: password</source>
        <translation>Compte FTP : mot de passe</translation>
    </message>
    <message>
        <source>SIP identity %1: user</source>
        <translation>Identité SIP %1 : utilisateur</translation>
    </message>
    <message>
        <source>SIP identity %1: password</source>
        <translation>Identité SIP %1 : mot de passe</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Impossible d&apos;écrire %1 : %2</translation>
    </message>
    <message>
        <source>%1 would be %2 MiB, larger than a phonebook can be (16 MiB): nothing restored.</source>
        <translation>%1 ferait %2 Mio, plus qu&apos;un annuaire ne peut faire (16 Mio) : rien n&apos;a été restauré.</translation>
    </message>
    <message>
        <source>The files of the archive would take %1 MiB, more than a backup holds (%2 MiB): nothing restored.</source>
        <translation>Les fichiers de l&apos;archive occuperaient %1 Mio, plus que ne contient une sauvegarde (%2 Mio) : rien n&apos;a été restauré.</translation>
    </message>
    <message>
        <source>Not restored (no part of a backup): %1</source>
        <translation>Non restauré (ne fait pas partie d&apos;une sauvegarde) : %1</translation>
    </message>
    <message>
        <source>These credentials were stored on another computer and must be entered again: %1</source>
        <translation>Ces identifiants ont été enregistrés sur un autre ordinateur et doivent être saisis à nouveau : %1</translation>
    </message>
    <message>
        <source>%1 is damaged (its data ends after %2 of its %3 bytes): nothing restored.</source>
        <translation>%1 est endommagé (ses données s&apos;arrêtent après %2 de ses %3 octets) : rien n&apos;a été restauré.</translation>
    </message>
    <message>
        <source>%1 is damaged (its data does not match its checksum): nothing restored.</source>
        <translation>%1 est endommagé (ses données ne correspondent pas à leur somme de contrôle) : rien n&apos;a été restauré.</translation>
    </message>
    <message>
        <source>%1 is damaged (its data cannot be read): nothing restored.</source>
        <translation>%1 est endommagé (ses données sont illisibles) : rien n&apos;a été restauré.</translation>
    </message>
    <message>
        <source>The archive holds more entries than a backup holds (%1): nothing restored.</source>
        <translation>L&apos;archive contient plus d&apos;entrées que n&apos;en contient une sauvegarde (%1) : rien n&apos;a été restauré.</translation>
    </message>
    <message>
        <source>Entry %1 of the archive cannot be read: nothing restored.</source>
        <translation>L&apos;entrée %1 de l&apos;archive est illisible : rien n&apos;a été restauré.</translation>
    </message>
    <message>
        <source>%1 leads out of the data folder: nothing restored.</source>
        <translation>%1 sort du dossier de données : rien n&apos;a été restauré.</translation>
    </message>
</context>
<context>
    <name>CLiveLib</name>
    <message>
        <source>Can not start audio I/O.
Please check the sample-rate or connections.
Input: %1
Output: %2</source>
        <translation>Impossible de démarrer les E/S audio.
Vérifiez la fréquence d&apos;échantillonnage ou les branchements.
Entrée : %1
Sortie : %2</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Erreur micro</translation>
    </message>
    <message>
        <source>Can not start video input, Maybe not connected ?</source>
        <translation>Impossible de démarrer l&apos;entrée vidéo. Peut-être n&apos;est-elle pas connectée ?</translation>
    </message>
    <message>
        <source>The port %1 of %2 cannot be used: a port is a number from 1 to 65535.</source>
        <translation>Le port %1 de %2 est inutilisable : un port est un nombre de 1 à 65535.</translation>
    </message>
    <message>
        <source>No sound server was found.
Start the sound server (PulseAudio or PipeWire) and choose the audio devices again.</source>
        <translation>Aucun serveur de son trouvé.
Démarrez le serveur de son (PulseAudio ou PipeWire) et choisissez à nouveau les périphériques audio.</translation>
    </message>
    <message>
        <source>No audio devices were found.
The sound server has no microphone and no output.</source>
        <translation>Aucun périphérique audio trouvé.
Le serveur de son n&apos;a ni micro ni sortie.</translation>
    </message>
    <message>
        <source>No microphone was found.
The sound server has no audio input.</source>
        <translation>Aucun micro trouvé.
Le serveur de son n&apos;a pas d&apos;entrée audio.</translation>
    </message>
    <message>
        <source>No audio output was found.
The sound server has no output device.</source>
        <translation>Aucune sortie audio trouvée.
Le serveur de son n&apos;a pas de périphérique de sortie.</translation>
    </message>
    <message>
        <source>Port in use</source>
        <translation>Port occupé</translation>
    </message>
    <message>
        <source>Port %1 is in use by another program.
The studio sends its audio to port %1: on another port it does not arrive unless the studio sends there too.

Close the other program and press again, or listen on port %2.</source>
        <translation>Le port %1 est utilisé par un autre programme.
Le studio envoie son audio sur le port %1 : sur un autre port, il n&apos;arrive que si le studio y envoie aussi.

Fermez l&apos;autre programme et appuyez à nouveau, ou écoutez sur le port %2.</translation>
    </message>
    <message>
        <source>Listen on port %1</source>
        <translation>Écouter sur le port %1</translation>
    </message>
</context>
<context>
    <name>CallControl</name>
    <message>
        <source>the server&apos;s certificate does not name %1</source>
        <translation>le certificat du serveur ne désigne pas %1</translation>
    </message>
    <message>
        <source>the server&apos;s certificate has expired</source>
        <translation>le certificat du serveur a expiré</translation>
    </message>
    <message>
        <source>the server&apos;s certificate is not trusted</source>
        <translation>le certificat du serveur n&apos;est pas approuvé</translation>
    </message>
    <message>
        <source>The streaming server dropped the stream.</source>
        <translation>Le serveur de streaming a interrompu le flux.</translation>
    </message>
    <message>
        <source>Mic off</source>
        <translation>Micro coupé</translation>
    </message>
    <message>
        <source>A connect is still under way.</source>
        <translation>Une connexion est encore en cours.</translation>
    </message>
    <message>
        <source>You can not call yourself</source>
        <translation>Vous ne pouvez pas vous appeler vous-même</translation>
    </message>
    <message>
        <source>Not through your provider: a direct call</source>
        <translation>Pas par votre fournisseur : un appel direct</translation>
    </message>
    <message>
        <source>The call to %1 was refused: nothing takes calls at that address and port.</source>
        <translation>L&apos;appel vers %1 a été refusé : rien ne prend d&apos;appels à cette adresse et sur ce port.</translation>
    </message>
    <message>
        <source>The call to %1 failed: the studio&apos;s side answered with error %2.</source>
        <translation>L&apos;appel vers %1 a échoué : le côté studio a répondu par l&apos;erreur %2.</translation>
    </message>
    <message>
        <source>The studio ended the call.</source>
        <translation>Le studio a mis fin à l&apos;appel.</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>pas de réponse</translation>
    </message>
    <message>
        <source>Registration lost (%1): trying again</source>
        <translation>Enregistrement perdu (%1) : nouvel essai</translation>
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
        <source>Add phonebook from the internet</source>
        <translation>Ajouter un annuaire depuis Internet</translation>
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
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>Edit</name>
    <message>
        <source>Fade In</source>
        <translation>Fondu en entrée</translation>
    </message>
    <message>
        <source>Fade Out</source>
        <translation>Fondu en sortie</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Insérer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Rogner</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>to original file</source>
        <translation>le fichier d&apos;origine</translation>
    </message>
    <message>
        <source>Undo (%1)</source>
        <translation>Annuler (%1)</translation>
    </message>
    <message>
        <source>Redo (%1)</source>
        <translation>Rétablir (%1)</translation>
    </message>
    <message>
        <source>ZUVO EDIT</source>
        <translation>ZUVO EDIT</translation>
    </message>
    <message>
        <source>The edit could not be made: a work file could not be written (is the disk full?).
The file is unchanged.</source>
        <translation>La modification n&apos;a pas pu être faite : un fichier de travail n&apos;a pas pu être écrit (le disque est-il plein ?).
Le fichier est inchangé.</translation>
    </message>
    <message>
        <source>This file is being recorded. It can be edited when the recording has ended.</source>
        <translation>Ce fichier est en cours d&apos;enregistrement. Il pourra être modifié une fois l&apos;enregistrement terminé.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Create playlist</source>
        <translation>Créer une liste de lecture</translation>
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
        <translation>Partager</translation>
    </message>
    <message>
        <source>Render...</source>
        <translation>Générer...</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>supprimer</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Publier</translation>
    </message>
    <message>
        <source>file list</source>
        <translation>liste des fichiers</translation>
    </message>
    <message>
        <source>zoom less</source>
        <translation>zoom arrière</translation>
    </message>
    <message>
        <source>zoom more</source>
        <translation>zoom avant</translation>
    </message>
    <message>
        <source>set start</source>
        <translation>définir le début</translation>
    </message>
    <message>
        <source>kick back</source>
        <translation>petit saut arrière</translation>
    </message>
    <message>
        <source>kick forward</source>
        <translation>petit saut avant</translation>
    </message>
    <message>
        <source>set end</source>
        <translation>définir la fin</translation>
    </message>
    <message>
        <source>previous</source>
        <translation>précédent</translation>
    </message>
    <message>
        <source>rewind</source>
        <translation>retour rapide</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>arrêt</translation>
    </message>
    <message>
        <source>play</source>
        <translation>lecture</translation>
    </message>
    <message>
        <source>fast forward</source>
        <translation>avance rapide</translation>
    </message>
    <message>
        <source>next</source>
        <translation>suivant</translation>
    </message>
    <message>
        <source>The path of this file is too long to be edited:
%1
Move it to a folder with a shorter path.</source>
        <translation>Le chemin de ce fichier est trop long pour le modifier :
%1
Déplacez-le dans un dossier au chemin plus court.</translation>
    </message>
    <message>
        <source>Open ...</source>
        <translation>Ouvrir ...</translation>
    </message>
    <message>
        <source>Add file</source>
        <translation>Ajouter un fichier</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Supprimer le fichier</translation>
    </message>
    <message>
        <source>Render</source>
        <translation>Générer</translation>
    </message>
    <message>
        <source>Scotty</source>
        <translation>Scotty</translation>
    </message>
    <message>
        <source>This file is being recorded. It can be renamed or deleted when the recording has ended.</source>
        <translation>Ce fichier est en cours d&apos;enregistrement. Il pourra être renommé ou supprimé une fois l&apos;enregistrement terminé.</translation>
    </message>
    <message>
        <source>Create a new playlist starting with </source>
        <translation>Créer une nouvelle liste de lecture commençant par </translation>
    </message>
    <message>
        <source>The path of %1 is too long for a playlist. No playlist was made.</source>
        <translation>Le chemin de %1 est trop long pour une liste de lecture. Aucune liste de lecture n&apos;a été créée.</translation>
    </message>
    <message>
        <source>The name is too long. No playlist was made.</source>
        <translation>Le nom est trop long. Aucune liste de lecture n&apos;a été créée.</translation>
    </message>
    <message>
        <source>The playlist %1 could not be written.</source>
        <translation>La liste de lecture %1 n&apos;a pas pu être écrite.</translation>
    </message>
    <message>
        <source>Rename the playlist item</source>
        <translation>Renommer l&apos;élément de la liste de lecture</translation>
    </message>
    <message>
        <source>Rename the file</source>
        <translation>Renommer le fichier</translation>
    </message>
    <message>
        <source>The new name is too long. The file keeps its name.</source>
        <translation>Le nouveau nom est trop long. Le fichier garde son nom.</translation>
    </message>
    <message>
        <source>The file could not be renamed to %1. It keeps its name.</source>
        <translation>Le fichier n&apos;a pas pu être renommé en %1. Il garde son nom.</translation>
    </message>
    <message>
        <source>These playlists could not be changed and still name %1:
%2</source>
        <translation>Ces listes de lecture n&apos;ont pas pu être modifiées et citent encore %1 :
%2</translation>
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
        <source>File referral</source>
        <translation>Référence de fichier</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Le fichier existe déjà</translation>
    </message>
    <message>
        <source>Use </source>
        <translation>Utiliser </translation>
    </message>
    <message>
        <source> instead ?</source>
        <translation> à la place ?</translation>
    </message>
    <message>
        <source>The file %1 could not be written (is the disk full?). Nothing was saved.</source>
        <translation>Le fichier %1 n&apos;a pas pu être écrit (le disque est-il plein ?). Rien n&apos;a été enregistré.</translation>
    </message>
    <message>
        <source>Save the whole playlist to a new uncompressed wave file. The new file will be loaded automatically.</source>
        <translation>Enregistrer toute la liste de lecture dans un nouveau fichier WAVE non compressé. Le nouveau fichier sera chargé automatiquement.</translation>
    </message>
    <message>
        <source>Save the selected area to a new uncompressed wave file. The new file will be loaded automatically.</source>
        <translation>Enregistrer la zone sélectionnée dans un nouveau fichier WAVE non compressé. Le nouveau fichier sera chargé automatiquement.</translation>
    </message>
</context>
<context>
    <name>FTransfer</name>
    <message>
        <source>Cancelled</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>! Read Error</source>
        <translation>! Erreur de lecture</translation>
    </message>
    <message>
        <source>Sending: %1</source>
        <translation>Envoi : %1</translation>
    </message>
    <message>
        <source>Sending: MetaData</source>
        <translation>Envoi : métadonnées</translation>
    </message>
    <message>
        <source>Ready, Files Send Successfully</source>
        <translation>Terminé, fichiers envoyés avec succès</translation>
    </message>
    <message>
        <source>Creating File: </source>
        <translation>Création du fichier : </translation>
    </message>
</context>
<context>
    <name>FtpPut</name>
    <message>
        <source>The server stopped answering.</source>
        <translation>Le serveur ne répond plus.</translation>
    </message>
    <message>
        <source>Protocol &quot;%1&quot; is unknown</source>
        <translation>Le protocole « %1 » est inconnu</translation>
    </message>
    <message>
        <source>The server&apos;s address is empty</source>
        <translation>L&apos;adresse du serveur est vide</translation>
    </message>
    <message>
        <source>The file to transfer cannot be read</source>
        <translation>Impossible de lire le fichier à transférer</translation>
    </message>
    <message>
        <source>A line break in the name, user or password</source>
        <translation>Un saut de ligne dans le nom, l&apos;utilisateur ou le mot de passe</translation>
    </message>
    <message>
        <source>The server closed the connection.</source>
        <translation>Le serveur a fermé la connexion.</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Opération annulée</translation>
    </message>
    <message>
        <source>The server&apos;s answer is not FTP.</source>
        <translation>La réponse du serveur n&apos;est pas du FTP.</translation>
    </message>
    <message>
        <source>The server closed the data connection.</source>
        <translation>Le serveur a fermé la connexion de données.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
</context>
<context>
    <name>HostLink</name>
    <message>
        <source>A connect is still under way.</source>
        <translation>Une connexion est encore en cours.</translation>
    </message>
    <message>
        <source>Can not find server: </source>
        <translation>Serveur introuvable : </translation>
    </message>
    <message>
        <source>
Typing error maybe ?</source>
        <translation>
Faute de frappe peut-être ?</translation>
    </message>
    <message>
        <source>No relay account.
Please fill in the relay user in the settings.</source>
        <translation>Aucun compte relais.
Veuillez saisir l&apos;utilisateur du relais dans les options.</translation>
    </message>
    <message>
        <source>Can not open port </source>
        <translation>Impossible d&apos;ouvrir le port </translation>
    </message>
    <message>
        <source> for listening</source>
        <translation> en écoute</translation>
    </message>
    <message>
        <source>Can not join multicast group </source>
        <translation>Impossible de rejoindre le groupe multicast </translation>
    </message>
    <message>
        <source>Can not open port %1</source>
        <translation>Impossible d&apos;ouvrir le port %1</translation>
    </message>
    <message>
        <source>Can not find any free server
Please try again later?</source>
        <translation>Aucun serveur libre trouvé
Réessayer plus tard ?</translation>
    </message>
    <message>
        <source>The RTP port %1 of the settings cannot be used: a port is a number from 1 to 65535.</source>
        <translation>Le port RTP %1 des paramètres est inutilisable : un port est un nombre de 1 à 65535.</translation>
    </message>
    <message>
        <source>Unsupported settings.</source>
        <translation>Paramètres non pris en charge.</translation>
    </message>
    <message>
        <source>Error in metadata.</source>
        <translation>Erreur dans les métadonnées.</translation>
    </message>
    <message>
        <source>Not enough memory.</source>
        <translation>Mémoire insuffisante.</translation>
    </message>
    <message>
        <source>Can not logon to: </source>
        <translation>Connexion impossible à : </translation>
    </message>
    <message>
        <source>
Error nr:</source>
        <translation>
Erreur n° :</translation>
    </message>
    <message>
        <source>Wrong parameter in server settings.</source>
        <translation>Paramètre incorrect dans les réglages du serveur.</translation>
    </message>
    <message>
        <source>Connect error: </source>
        <translation>Erreur de connexion : </translation>
    </message>
    <message>
        <source>Codec busy.</source>
        <translation>Codec occupé.</translation>
    </message>
    <message>
        <source>Codec refused.</source>
        <translation>Le codec a refusé.</translation>
    </message>
    <message>
        <source>No response from server: </source>
        <translation>Pas de réponse du serveur : </translation>
    </message>
    <message>
        <source>
May be shut down ?</source>
        <translation>
Peut-être arrêté ?</translation>
    </message>
    <message>
        <source>Can not Register to SIP server.
Username or password wrong ?</source>
        <translation>Enregistrement impossible auprès du serveur SIP.
Nom d&apos;utilisateur ou mot de passe incorrect ?</translation>
    </message>
    <message>
        <source>No answer.</source>
        <translation>Pas de réponse.</translation>
    </message>
    <message>
        <source>No server address filled in.
Please fill in the URL or ip-address in the station&apos;s destination field.</source>
        <translation>Aucune adresse de serveur indiquée.
Veuillez saisir l&apos;URL ou l&apos;adresse IP dans le champ destination de la station.</translation>
    </message>
    <message>
        <source>Port %1 is in use by another program.</source>
        <translation>Le port %1 est utilisé par un autre programme.</translation>
    </message>
</context>
<context>
    <name>LiveBase</name>
    <message>
        <source>Can not load playlist</source>
        <translation>Impossible de charger la liste de lecture</translation>
    </message>
    <message>
        <source>Maybe a referred file doesn&apos;t exist?</source>
        <translation>Un fichier référencé est peut-être absent ?</translation>
    </message>
    <message>
        <source>Can not load file</source>
        <translation>Impossible de charger le fichier</translation>
    </message>
    <message>
        <source>Only 16, 24 or 32-bit files allowed.</source>
        <translation>Seuls les fichiers 16, 24 ou 32 bits sont acceptés.</translation>
    </message>
    <message>
        <source>Play from... press me</source>
        <translation>Lire depuis... appuyez</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Error
A file for recording can not be created at this location:
</source>
        <translation>Erreur
Impossible de créer un fichier d&apos;enregistrement à cet emplacement :
</translation>
    </message>
    <message>
        <source>
Please create new recordings in your Music folder.</source>
        <translation>
Veuillez créer les nouveaux enregistrements dans votre dossier Musique.</translation>
    </message>
    <message>
        <source>Audio Disconnected</source>
        <translation>Audio déconnecté</translation>
    </message>
    <message>
        <source>The used audio input device is disconnected</source>
        <translation>Le périphérique d&apos;entrée audio utilisé est déconnecté</translation>
    </message>
    <message>
        <source>The used audio output device is disconnected</source>
        <translation>Le périphérique de sortie audio utilisé est déconnecté</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Protection des boutons</translation>
    </message>
    <message>
        <source>This will stop the Live Stream.

Disconnect ?</source>
        <translation>Cela va arrêter le flux en direct.

Déconnecter ?</translation>
    </message>
    <message>
        <source>Camera error</source>
        <translation>Erreur de caméra</translation>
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
        <translation>PushButton</translation>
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
        <translation>50:00</translation>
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
        <translation>-20dB</translation>
    </message>
    <message>
        <source>Talk Back</source>
        <translation>Retour d&apos;ordres</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>Headphone level
%1 dB</source>
        <translation>Niveau du casque
%1 dB</translation>
    </message>
    <message>
        <source>Mic Mute On/Off</source>
        <translation>Micro muet marche/arrêt</translation>
    </message>
    <message>
        <source>All supported files (*.wav *.bwf *.lpl);;Audio files (*.wav *.bwf);;Playlist (*.lpl)</source>
        <translation>Tous les fichiers pris en charge (*.wav *.bwf *.lpl);;Fichiers audio (*.wav *.bwf);;Liste de lecture (*.lpl)</translation>
    </message>
    <message>
        <source>Choose a name for your new recordings.</source>
        <translation>Choisissez un nom pour vos nouveaux enregistrements.</translation>
    </message>
    <message>
        <source>Pincode incorrect</source>
        <translation>Code PIN incorrect</translation>
    </message>
    <message>
        <source>Transmit warning</source>
        <translation>Avertissement d&apos;émission</translation>
    </message>
    <message>
        <source>There is no codec destination set.
Waiting for a call...</source>
        <translation>Aucune destination de codec n&apos;est définie.
En attente d&apos;un appel...</translation>
    </message>
    <message>
        <source>Connect error</source>
        <translation>Erreur de connexion</translation>
    </message>
    <message>
        <source>Mic error</source>
        <translation>Erreur micro</translation>
    </message>
    <message>
        <source>Recording error</source>
        <translation>Erreur d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Wrong user name or password.</source>
        <translation>Nom d&apos;utilisateur ou mot de passe incorrect.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Pas de réponse</translation>
    </message>
    <message>
        <source>Can not connect to:
</source>
        <translation>Connexion impossible avec :
</translation>
    </message>
    <message>
        <source>
But that user is not online.</source>
        <translation>
Mais cet utilisateur n&apos;est pas en ligne.</translation>
    </message>
    <message>
        <source>
But that user cancelled the call.</source>
        <translation>
Mais cet utilisateur a annulé l&apos;appel.</translation>
    </message>
    <message>
        <source>
But that user is busy.</source>
        <translation>
Mais cet utilisateur est occupé.</translation>
    </message>
    <message>
        <source>
But that user refused the requested format.</source>
        <translation>
Mais cet utilisateur a refusé le format demandé.</translation>
    </message>
    <message>
        <source>
But that user does not seem to exist.</source>
        <translation>
Mais cet utilisateur ne semble pas exister.</translation>
    </message>
    <message>
        <source>Call refused by SIP server.
Maybe you&apos;re not registered ?</source>
        <translation>Appel refusé par le serveur SIP.
Vous n&apos;êtes peut-être pas enregistré ?</translation>
    </message>
    <message>
        <source>Malformed response received.</source>
        <translation>Réponse mal formée reçue.</translation>
    </message>
    <message>
        <source>SIP Server down.</source>
        <translation>Serveur SIP hors service.</translation>
    </message>
    <message>
        <source>Time out.
No input stream anymore.</source>
        <translation>Délai dépassé.
Plus de flux entrant.</translation>
    </message>
    <message>
        <source>SIP Server not known,</source>
        <translation>Serveur SIP inconnu,</translation>
    </message>
    <message>
        <source>Tried to call </source>
        <translation>Tentative d&apos;appel vers </translation>
    </message>
    <message>
        <source>Mic level
-oo dB</source>
        <translation>Niveau micro
-oo dB</translation>
    </message>
    <message>
        <source>Mic level
%1 dB</source>
        <translation>Niveau micro
%1 dB</translation>
    </message>
    <message>
        <source>Format changed to %1</source>
        <translation>Format changé en %1</translation>
    </message>
    <message>
        <source>Gap on air: %1 s of the microphone left out</source>
        <translation>Trou à l&apos;antenne : %1 s du micro omises</translation>
    </message>
    <message>
        <source>Call on hold</source>
        <translation>Appel en attente</translation>
    </message>
    <message>
        <source>Edit station</source>
        <translation>Modifier la station</translation>
    </message>
    <message>
        <source>Nothing received from the studio</source>
        <translation>Rien reçu du studio</translation>
    </message>
    <message>
        <source>Answering %1...</source>
        <translation>Réponse à %1...</translation>
    </message>
    <message>
        <source>Calling %1...</source>
        <translation>Appel vers %1...</translation>
    </message>
    <message>
        <source>Another source is sending to this call</source>
        <translation>Une autre source émet vers cet appel</translation>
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
        <translation>Transfert de fichiers</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Story transfer</source>
        <translation>Transfert de sujet</translation>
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
        <translation>Choisir la vidéo</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Cannot find %1 Translation Resource</source>
        <translation>Ressource de traduction introuvable : %1</translation>
    </message>
    <message>
        <source>Add phonebook from a file</source>
        <translation>Ajouter un annuaire depuis un fichier</translation>
    </message>
    <message>
        <source>csv Files (*.csv)</source>
        <translation>Fichiers CSV (*.csv)</translation>
    </message>
    <message>
        <source>Load PhoneBook</source>
        <translation>Charger l&apos;annuaire</translation>
    </message>
    <message>
        <source>Added to station list:
</source>
        <translation>Ajouté à la liste des stations :
</translation>
    </message>
    <message>
        <source>Backup data done</source>
        <translation>Sauvegarde des données terminée</translation>
    </message>
    <message>
        <source>Backup data error</source>
        <translation>Erreur de sauvegarde des données</translation>
    </message>
    <message>
        <source>All Data Saved to:
%1</source>
        <translation>Toutes les données ont été sauvegardées dans :
%1</translation>
    </message>
    <message>
        <source>Restore data</source>
        <translation>Restaurer les données</translation>
    </message>
    <message>
        <source>Are you sure to restore all data from:
%1</source>
        <translation>Voulez-vous vraiment restaurer toutes les données depuis :
%1</translation>
    </message>
    <message>
        <source>Restore data error</source>
        <translation>Erreur de restauration des données</translation>
    </message>
    <message>
        <source>Restore data done</source>
        <translation>Restauration des données terminée</translation>
    </message>
    <message>
        <source>All Data Restored

Application needs to restart</source>
        <translation>Toutes les données ont été restaurées

L&apos;application doit redémarrer</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>Add Phone&amp;book</source>
        <translation>&amp;Ajouter un annuaire</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Outils</translation>
    </message>
    <message>
        <source>&amp;Presence</source>
        <translation>&amp;Présence</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Open file for playing...</source>
        <translation>&amp;Ouvrir un fichier à lire...</translation>
    </message>
    <message>
        <source>Choose file to &amp;record to...</source>
        <translation>&amp;Choisir le fichier d&apos;enregistrement...</translation>
    </message>
    <message>
        <source>From a &amp;file</source>
        <translation>&amp;Depuis un fichier</translation>
    </message>
    <message>
        <source>From the &amp;internet</source>
        <translation>Depuis &amp;Internet</translation>
    </message>
    <message>
        <source>&amp;Add Station...</source>
        <translation>Ajouter &amp;une station...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Audio &amp;Editor</source>
        <translation>Éditeur &amp;audio</translation>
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
        <translation>Choisir &amp;une station...</translation>
    </message>
    <message>
        <source>Select &amp;audio I/O...</source>
        <translation>Choisir &amp;les E/S audio...</translation>
    </message>
    <message>
        <source>Select &amp;video ...</source>
        <translation>Choisir la &amp;vidéo ...</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Options...</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>À propo&amp;s</translation>
    </message>
    <message>
        <source>&amp;available</source>
        <translation>&amp;disponible</translation>
    </message>
    <message>
        <source>&amp;busy</source>
        <translation>&amp;occupé</translation>
    </message>
    <message>
        <source>a&amp;way</source>
        <translation>&amp;absent</translation>
    </message>
    <message>
        <source>on the &amp;phone</source>
        <translation>au &amp;téléphone</translation>
    </message>
    <message>
        <source>&amp;offline</source>
        <translation>&amp;hors ligne</translation>
    </message>
    <message>
        <source>&amp;User guide</source>
        <translation>&amp;Guide de l&apos;utilisateur</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Phone book loaded successfully</source>
        <translation>Annuaire chargé avec succès</translation>
    </message>
    <message>
        <source>User guide</source>
        <translation>Guide de l&apos;utilisateur</translation>
    </message>
    <message>
        <source>The user guide (%1) is not installed beside the program.</source>
        <translation>Le guide de l&apos;utilisateur (%1) n&apos;est pas installé à côté du programme.</translation>
    </message>
    <message>
        <source>The desktop has no program to open the user guide %1.</source>
        <translation>Le bureau n&apos;a aucun programme pour ouvrir le guide de l&apos;utilisateur %1.</translation>
    </message>
    <message>
        <source>Settings not read</source>
        <translation>Paramètres non lus</translation>
    </message>
    <message>
        <source>The settings file
%1
can not be read: it may belong to another user, after a start with sudo.

This run starts with the settings of a first start and keeps none of its changes; the file is left as it is. Give the file back to your user to use it again.</source>
        <translation>Le fichier de paramètres
%1
ne peut pas être lu : il appartient peut-être à un autre utilisateur, après un démarrage avec sudo.

Cette session démarre avec les paramètres d&apos;un premier démarrage et n&apos;en conserve aucune modification ; le fichier reste tel quel. Rendez le fichier à votre utilisateur pour l&apos;utiliser de nouveau.</translation>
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
        <translation>CUE</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Valeurs par défaut</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Langue :</translation>
    </message>
    <message>
        <source>&lt;b&gt;Phonebook:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Annuaire :&lt;/b&gt;</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>user</source>
        <translation>utilisateur</translation>
    </message>
    <message>
        <source>password</source>
        <translation>mot de passe</translation>
    </message>
    <message>
        <source>Reload at startup</source>
        <translation>Recharger au démarrage</translation>
    </message>
    <message>
        <source>Load now</source>
        <translation>Charger maintenant</translation>
    </message>
    <message>
        <source>Default recording location:</source>
        <translation>Emplacement d&apos;enregistrement par défaut :</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Choisir...</translation>
    </message>
    <message>
        <source>Edit Fade Type:</source>
        <translation>Type de fondu (éditeur) :</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linéaire</translation>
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
        <translation>Niveau de journalisation :</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>DÉSACTIVÉ</translation>
    </message>
    <message>
        <source>NORMAL</source>
        <translation>NORMAL</translation>
    </message>
    <message>
        <source>DETAILED</source>
        <translation>DÉTAILLÉ</translation>
    </message>
    <message>
        <source>Keep log file:</source>
        <translation>Conserver le journal :</translation>
    </message>
    <message>
        <source>per Session</source>
        <translation>par session</translation>
    </message>
    <message>
        <source>per Day</source>
        <translation>par jour</translation>
    </message>
    <message>
        <source>per 2 Days</source>
        <translation>tous les 2 jours</translation>
    </message>
    <message>
        <source>per Week</source>
        <translation>par semaine</translation>
    </message>
    <message>
        <source>per Month</source>
        <translation>par mois</translation>
    </message>
    <message>
        <source>per Year</source>
        <translation>par an</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identité</translation>
    </message>
    <message>
        <source>server</source>
        <translation>serveur</translation>
    </message>
    <message>
        <source>displayname</source>
        <translation>nom affiché</translation>
    </message>
    <message>
        <source>SIP over TLS: accept any registrar certificate (the certificate is not checked)</source>
        <translation>SIP sur TLS : accepter tout certificat du registrar (sans vérification)</translation>
    </message>
    <message>
        <source>Use extra identities for incoming calls</source>
        <translation>Utiliser des identités supplémentaires pour les appels entrants</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouvelle</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nom</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;server&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;serveur&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;user&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;utilisateur&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;password&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;mot de passe&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>rtp port</source>
        <translation>port RTP</translation>
    </message>
    <message>
        <source>Use IPV6 when available</source>
        <translation>Utiliser IPv6 si disponible</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Réponse automatique</translation>
    </message>
    <message>
        <source>Framing time out</source>
        <translation>Délai de tramage</translation>
    </message>
    <message>
        <source>Presence</source>
        <translation>Présence</translation>
    </message>
    <message>
        <source>Which stations</source>
        <translation>Quelles stations</translation>
    </message>
    <message>
        <source>ZUVO</source>
        <translation>ZUVO</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Envoi</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>New Server</source>
        <translation>Nouveau serveur</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Retirer le serveur</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;URL&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>directory</source>
        <translation>répertoire</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>journaliste</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organisation</translation>
    </message>
    <message>
        <source>country code</source>
        <translation>code pays</translation>
    </message>
    <message>
        <source>author</source>
        <translation>auteur</translation>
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
        <translation>Prénom</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Surname&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Nom&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Telephone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Téléphone&lt;span style=&quot; color:#ff0000;&quot;&gt;*&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Sujet</translation>
    </message>
    <message>
        <source>Cloud Destination</source>
        <translation>Destination cloud</translation>
    </message>
    <message>
        <source>FTP Destination</source>
        <translation>Destination FTP</translation>
    </message>
    <message>
        <source>User Data:</source>
        <translation>Données utilisateur :</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sauvegarder</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Rechercher automatiquement les mises à jour</translation>
    </message>
    <message>
        <source>Auto Connect on Startup</source>
        <translation>Connexion automatique au démarrage</translation>
    </message>
    <message>
        <source>Call forward automatically</source>
        <translation>Renvoi d&apos;appel automatique</translation>
    </message>
    <message>
        <source>number On</source>
        <translation>numéro d&apos;activation</translation>
    </message>
    <message>
        <source>number Off</source>
        <translation>numéro de désactivation</translation>
    </message>
    <message>
        <source>Auto load recordings for Playing</source>
        <translation>Charger automatiquement les enregistrements pour la lecture</translation>
    </message>
    <message>
        <source>Play loaded file in return stream at auto answer</source>
        <translation>Lire le fichier chargé dans le flux de retour en réponse automatique</translation>
    </message>
    <message>
        <source>Recording Stream:</source>
        <translation>Flux enregistré :</translation>
    </message>
    <message>
        <source>Record return stream</source>
        <translation>Enregistrer le flux de retour</translation>
    </message>
    <message>
        <source>Microphone Fader as Level Control</source>
        <translation>Fader micro comme réglage de niveau</translation>
    </message>
    <message>
        <source>Mic Mute instead of Cue</source>
        <translation>Micro muet au lieu de pré-écoute</translation>
    </message>
    <message>
        <source>Button Guard</source>
        <translation>Protection des boutons</translation>
    </message>
    <message>
        <source>Display network jitter meters</source>
        <translation>Afficher les indicateurs de gigue réseau</translation>
    </message>
    <message>
        <source>Large Clock Display</source>
        <translation>Grande horloge</translation>
    </message>
    <message>
        <source>Status Light</source>
        <translation>Voyant d&apos;état</translation>
    </message>
    <message>
        <source>Network interface</source>
        <translation>Interface réseau</translation>
    </message>
    <message>
        <source>Reload remote configuration</source>
        <translation>Recharger la configuration distante</translation>
    </message>
    <message>
        <source>Last loaded:</source>
        <translation>Dernier chargement :</translation>
    </message>
    <message>
        <source>instance name</source>
        <translation>nom d&apos;instance</translation>
    </message>
    <message>
        <source>port</source>
        <translation>port</translation>
    </message>
    <message>
        <source>Show instance name as Group Tag</source>
        <translation>Afficher le nom d&apos;instance comme étiquette de groupe</translation>
    </message>
    <message>
        <source>Show instance name as Window title</source>
        <translation>Afficher le nom d&apos;instance comme titre de fenêtre</translation>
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
        <source>Last 5 Connected</source>
        <translation>5 dernières connectées</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Toutes</translation>
    </message>
    <message>
        <source>System Locale (%1)</source>
        <translation>Langue du système (%1)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Microphone as wav</source>
        <translation>Micro en wav</translation>
    </message>
    <message>
        <source>Mix as wav</source>
        <translation>Mixage en wav</translation>
    </message>
    <message>
        <source>Return stream as wav</source>
        <translation>Flux de retour en wav</translation>
    </message>
    <message>
        <source>Microphone and Return stream as separate channels</source>
        <translation>Micro et flux de retour sur des canaux séparés</translation>
    </message>
    <message>
        <source>Last loaded: </source>
        <translation>Dernier chargement : </translation>
    </message>
    <message>
        <source>SIP user</source>
        <translation>utilisateur SIP</translation>
    </message>
    <message>
        <source>SIP password</source>
        <translation>mot de passe SIP</translation>
    </message>
    <message>
        <source>ZUVO user</source>
        <translation>utilisateur ZUVO</translation>
    </message>
    <message>
        <source>ZUVO password</source>
        <translation>mot de passe ZUVO</translation>
    </message>
    <message>
        <source>Phonebook user</source>
        <translation>utilisateur de l&apos;annuaire</translation>
    </message>
    <message>
        <source>Phonebook password</source>
        <translation>mot de passe de l&apos;annuaire</translation>
    </message>
    <message>
        <source>FTP user</source>
        <translation>utilisateur FTP</translation>
    </message>
    <message>
        <source>FTP password</source>
        <translation>mot de passe FTP</translation>
    </message>
    <message>
        <source>Extra identity user</source>
        <translation>utilisateur de l&apos;identité supplémentaire</translation>
    </message>
    <message>
        <source>Extra identity password</source>
        <translation>mot de passe de l&apos;identité supplémentaire</translation>
    </message>
    <message>
        <source>The %1 holds a character that cannot be stored.

User names and passwords may only hold Western European (Latin-1) letters, digits and signs.</source>
        <translation>Le champ « %1 » contient un caractère qui ne peut pas être enregistré.

Les noms d&apos;utilisateur et mots de passe ne peuvent contenir que des lettres, chiffres et signes d&apos;Europe occidentale (Latin-1).</translation>
    </message>
    <message>
        <source>Choose File Destination for Backup</source>
        <translation>Choisir le fichier de destination de la sauvegarde</translation>
    </message>
    <message>
        <source>Zip Archive (*.zip)</source>
        <translation>Archive ZIP (*.zip)</translation>
    </message>
    <message>
        <source>Choose Archive File to Restore</source>
        <translation>Choisir l&apos;archive à restaurer</translation>
    </message>
    <message>
        <source>Choose location to record to</source>
        <translation>Choisir l&apos;emplacement d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Choose Cloud Directory</source>
        <translation>Choisir le répertoire cloud</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Chargement...</translation>
    </message>
    <message>
        <source>No configuration available</source>
        <translation>Aucune configuration disponible</translation>
    </message>
    <message>
        <source>Settings not saved</source>
        <translation>Paramètres non enregistrés</translation>
    </message>
    <message>
        <source>The settings were not saved to %1: %2.
They apply until the program ends.</source>
        <translation>Les paramètres n&apos;ont pas été enregistrés dans %1 : %2.
Ils s&apos;appliquent jusqu&apos;à la fermeture du programme.</translation>
    </message>
    <message>
        <source>RTP port</source>
        <translation>Port RTP</translation>
    </message>
    <message>
        <source>Ember+ port</source>
        <translation>Port Ember+</translation>
    </message>
    <message>
        <source>The %1 &quot;%2&quot; cannot be used: a port is a number from 1 to 65535.</source>
        <translation>La valeur « %2 » de %1 est inutilisable : un port est un nombre de 1 à 65535.</translation>
    </message>
    <message>
        <source>Indefinitely</source>
        <translation>Indéfiniment</translation>
    </message>
    <message>
        <source>Microphone Fader lock</source>
        <translation>Verrouiller le fader micro</translation>
    </message>
    <message>
        <source>Refuse SIP calls that do not come through your provider</source>
        <translation>Refuser les appels SIP qui ne passent pas par votre fournisseur</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>Mixed mono/stereo</source>
        <translation>Mono/stéréo mélangés</translation>
    </message>
    <message>
        <source>Playlist contains mono and stereo files. Do you want to render to a mono or stereo file ?</source>
        <translation>La liste de lecture contient des fichiers mono et stéréo. Voulez-vous produire un fichier mono ou stéréo ?</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stéréo</translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
</context>
<context>
    <name>ProvisioningRequester</name>
    <message>
        <source>Downloaded configuration successfully</source>
        <translation>Configuration téléchargée avec succès</translation>
    </message>
    <message>
        <source>No configuration available</source>
        <translation>Aucune configuration disponible</translation>
    </message>
</context>
<context>
    <name>QTCamera</name>
    <message>
        <source>Camera not set</source>
        <translation>Aucune caméra définie</translation>
    </message>
</context>
<context>
    <name>Restart</name>
    <message>
        <source>ZUVO LIVE SE was started again, but its previous copy has not ended. Close it or end its process, then start ZUVO LIVE SE again.</source>
        <translation>ZUVO LIVE SE a été relancé, mais sa copie précédente ne s&apos;est pas terminée. Fermez-la ou mettez fin à son processus, puis relancez ZUVO LIVE SE.</translation>
    </message>
</context>
<context>
    <name>ShowViewFinder</name>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
</context>
<context>
    <name>Upload</name>
    <message>
        <source>file name</source>
        <translation>nom du fichier</translation>
    </message>
    <message>
        <source>server</source>
        <translation>serveur</translation>
    </message>
    <message>
        <source>BWF file</source>
        <translation>fichier BWF</translation>
    </message>
    <message>
        <source>reporter</source>
        <translation>journaliste</translation>
    </message>
    <message>
        <source>country</source>
        <translation>pays</translation>
    </message>
    <message>
        <source>organisation</source>
        <translation>organisation</translation>
    </message>
    <message>
        <source>department</source>
        <translation>service</translation>
    </message>
    <message>
        <source>description</source>
        <translation>description</translation>
    </message>
    <message>
        <source>codec</source>
        <translation>codec</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>débit</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Connexion en cours</translation>
    </message>
    <message>
        <source>Uploading: </source>
        <translation>Envoi : </translation>
    </message>
    <message>
        <source>Creating the file: </source>
        <translation>Création du fichier : </translation>
    </message>
    <message>
        <source>Can not create the file to transfer</source>
        <translation>Impossible de créer le fichier à transférer</translation>
    </message>
    <message>
        <source>FTP error: </source>
        <translation>Erreur FTP : </translation>
    </message>
    <message>
        <source>Upload ready: </source>
        <translation>Envoi terminé : </translation>
    </message>
    <message>
        <source>Error creating Video Audio part</source>
        <translation>Erreur lors de la création de la partie audio de la vidéo</translation>
    </message>
    <message>
        <source>FTP error: Cannot create/open the video file</source>
        <translation>Erreur FTP : impossible de créer/ouvrir le fichier vidéo</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
</context>
<context>
    <name>ViewFinder</name>
    <message>
        <source>Camera error</source>
        <translation>Erreur de caméra</translation>
    </message>
</context>
<context>
    <name>WriteFailure</name>
    <message>
        <source>the disk is full</source>
        <translation>le disque est plein</translation>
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
        <translation>Ajouter une station</translation>
    </message>
    <message>
        <source>Edit station</source>
        <translation>Modifier la station</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nom</translation>
    </message>
    <message>
        <source>destination</source>
        <translation>destination</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;destination&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Where the station is reached: a host name or address, optionally followed by &quot;:&quot; and a port; for SIP a user, &quot;@&quot; and a host.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;destination&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Où joindre la station : un nom d&apos;hôte ou une adresse, suivi éventuellement de &quot;:&quot; et d&apos;un port ; pour SIP, un utilisateur, &quot;@&quot; et un hôte.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protocole</translation>
    </message>
    <message>
        <source>format</source>
        <translation>format</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stéréo</translation>
    </message>
    <message>
        <source>sample rate</source>
        <translation>fréquence d&apos;échantillonnage</translation>
    </message>
    <message>
        <source>bitrate</source>
        <translation>débit</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;bitrate&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The bitrate of the outgoing stream, in bit/s. What the studio receives is set by the studio.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;débit&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Le débit du flux sortant, en bit/s. Ce que reçoit le studio est réglé par le studio.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>frames</source>
        <translation>trames</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;frames&lt;/b&gt;&lt;/p&gt;&lt;p&gt;How many coded frames go into one packet. Each choice shows the resulting gross bitrate Rb (with the packet headers, in bit/s) and the packets per second p/s: more frames per packet mean fewer packets and less overhead, but a longer delay.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;trames&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Combien de trames codées vont dans un paquet. Chaque choix indique le débit brut obtenu Rb (avec les en-têtes des paquets, en bit/s) et les paquets par seconde p/s : plus de trames par paquet signifie moins de paquets et moins de surcharge, mais un délai plus long.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>jitter
buffer(ms)</source>
        <translation>tampon de
gigue (ms)</translation>
    </message>
    <message>
        <source>jitter buffer</source>
        <translation>tampon de gigue</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;jitter buffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;The delay, in ms, by which the return stream is held back so that late packets still arrive in time (0 to 9999).&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;tampon de gigue&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Le délai, en ms, dont le flux de retour est retardé pour que les paquets en retard arrivent encore à temps (0 à 9999).&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>dynamic jitter
buffer(ms)</source>
        <translation>tampon de gigue
dynamique (ms)</translation>
    </message>
    <message>
        <source>dynamic jitter</source>
        <translation>gigue dynamique</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;dynamic jitter buffer&lt;/b&gt;&lt;/p&gt;&lt;p&gt;How far, in ms, the return stream&apos;s delay may grow beyond the jitter buffer when the network gets worse (0 to 9999; 0 keeps it fixed).&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;tampon de gigue dynamique&lt;/b&gt;&lt;/p&gt;&lt;p&gt;De combien de ms le délai du flux de retour peut croître au-delà du tampon de gigue quand le réseau se dégrade (0 à 9999 ; 0 le garde fixe).&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>answer format</source>
        <translation>format de réponse</translation>
    </message>
    <message>
        <source>user</source>
        <translation>utilisateur</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>password</source>
        <translation>mot de passe</translation>
    </message>
    <message>
        <source>stun</source>
        <translation>stun</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;p&gt;&lt;b&gt;stun&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A STUN server (host, optionally &quot;:&quot; and a port) through which the public address of this codec is found behind a router; empty for none.&lt;/p&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;p&gt;&lt;b&gt;stun&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Un serveur STUN (hôte, éventuellement &quot;:&quot; et un port) par lequel l&apos;adresse publique de ce codec est trouvée derrière un routeur ; vide pour aucun.&lt;/p&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>title</source>
        <translation>titre</translation>
    </message>
    <message>
        <source>mount</source>
        <translation>point de montage</translation>
    </message>
    <message>
        <source>description</source>
        <translation>description</translation>
    </message>
    <message>
        <source>Auto Record on</source>
        <translation>Enregistrement automatique activé</translation>
    </message>
    <message>
        <source>Stream Cloning</source>
        <translation>Clonage du flux</translation>
    </message>
    <message>
        <source>Clear Mode</source>
        <translation>Clear Mode</translation>
    </message>
    <message>
        <source>VIDEO</source>
        <translation>VIDÉO</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>résolution</translation>
    </message>
    <message>
        <source>full frame
interval</source>
        <translation>intervalle
d&apos;image complète</translation>
    </message>
    <message>
        <source>framerate</source>
        <translation>fréquence d&apos;images</translation>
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
        <source>Force format</source>
        <translation>Imposer le format</translation>
    </message>
    <message>
        <source>Follow caller</source>
        <translation>Suivre l&apos;appelant</translation>
    </message>
    <message>
        <source>Default (%1x%2)</source>
        <translation>Par défaut (%1x%2)</translation>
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
        <translation>Par défaut (%1)</translation>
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
        <translation>Le champ « %1 » ne peut contenir ni fin de ligne ni guillemet double (&quot;).</translation>
    </message>
    <message>
        <source>The %1 may only hold Latin-1 characters: other characters cannot be sent at log-on.</source>
        <translation>Le champ « %1 » ne peut contenir que des caractères Latin-1 : les autres caractères ne peuvent pas être envoyés à la connexion.</translation>
    </message>
    <message>
        <source>Station not stored</source>
        <translation>Station non enregistrée</translation>
    </message>
    <message>
        <source>Apostrophe in a text</source>
        <translation>Apostrophe dans un texte</translation>
    </message>
    <message>
        <source>Phonebook files lose apostrophes: the %1 will read back without them.
Store the station anyway?</source>
        <translation>Les fichiers d&apos;annuaire perdent les apostrophes ; à la relecture, elles manqueront dans : %1.
Enregistrer quand même la station ?</translation>
    </message>
    <message>
        <source>The port %1 of the %2 cannot be used: a port is a number from 1 to 65535.</source>
        <translation>Le port %1 du champ « %2 » est inutilisable : un port est un nombre de 1 à 65535.</translation>
    </message>
    <message>
        <source>Talk Back mode (Push to Talk)</source>
        <translation>Mode retour d&apos;ordres (appuyer pour parler)</translation>
    </message>
</context>
<context>
    <name>asktocall</name>
    <message>
        <source>Call</source>
        <translation>Appeler</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Station added</source>
        <translation>Station ajoutée</translation>
    </message>
</context>
<context>
    <name>callwarning</name>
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
    <message>
        <source>Incoming call</source>
        <translation>Appel entrant</translation>
    </message>
</context>
<context>
    <name>chooseaudioio</name>
    <message>
        <source>Select audio I/O</source>
        <translation>Choisir l&apos;entrée/sortie audio</translation>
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
    <message>
        <source>ASIO</source>
        <translation>ASIO</translation>
    </message>
    <message>
        <source>Wasapi Latency</source>
        <translation>Latence Wasapi</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Input FS = 44100 Hz </source>
        <translation>Entrée FS = 44100 Hz </translation>
    </message>
    <message>
        <source>Output FS = 44100 Hz </source>
        <translation>Sortie FS = 44100 Hz </translation>
    </message>
    <message>
        <source>audio input list</source>
        <translation>liste des entrées audio</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>audio input list for Left channel</source>
        <translation>liste des entrées audio pour le canal gauche</translation>
    </message>
    <message>
        <source>Input for Right</source>
        <translation>Entrée droite</translation>
    </message>
    <message>
        <source>Stereo Mode</source>
        <translation>Mode stéréo</translation>
    </message>
    <message>
        <source>Dual Mode</source>
        <translation>Mode double</translation>
    </message>
    <message>
        <source>Mono Mode</source>
        <translation>Mode mono</translation>
    </message>
    <message>
        <source>audio output list</source>
        <translation>liste des sorties audio</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>Output for Right</source>
        <translation>Sortie droite</translation>
    </message>
    <message>
        <source>Input channel for mono stream:</source>
        <translation>Canal d&apos;entrée pour le flux mono :</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Left+Right</source>
        <translation>Gauche+Droite</translation>
    </message>
    <message>
        <source>Output channel:</source>
        <translation>Canal de sortie :</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Les deux</translation>
    </message>
    <message>
        <source>eKo settings</source>
        <translation>Réglages eKo</translation>
    </message>
    <message>
        <source>eKo Control</source>
        <translation>Contrôle eKo</translation>
    </message>
    <message>
        <source>TAVI settings</source>
        <translation>Réglages TAVI</translation>
    </message>
    <message>
        <source>TAVI-D Control</source>
        <translation>Contrôle TAVI-D</translation>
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
        <source>Interface</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Standard Windows</source>
        <translation>Windows standard</translation>
    </message>
    <message>
        <source>Wasapi Shared Mode</source>
        <translation>Wasapi mode partagé</translation>
    </message>
    <message>
        <source>Wasapi Exclusive Mode</source>
        <translation>Wasapi mode exclusif</translation>
    </message>
    <message>
        <source>Input for Left</source>
        <translation>Entrée gauche</translation>
    </message>
    <message>
        <source>Output for Left</source>
        <translation>Sortie gauche</translation>
    </message>
    <message>
        <source>! Input FS = %1 Hz</source>
        <translation>! Entrée FS = %1 Hz</translation>
    </message>
    <message>
        <source>! Output FS = %1 Hz</source>
        <translation>! Sortie FS = %1 Hz</translation>
    </message>
    <message>
        <source>Samplerates not Equal</source>
        <translation>Fréquences d&apos;échantillonnage différentes</translation>
    </message>
    <message>
        <source>For Wasapi Shared, samplerates of input and output have to be the same !</source>
        <translation>En Wasapi partagé, l&apos;entrée et la sortie doivent avoir la même fréquence d&apos;échantillonnage !</translation>
    </message>
    <message>
        <source>device</source>
        <translation>entrée/sortie</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>audio output list for Right Channel</source>
        <translation>liste des sorties audio pour le canal droit</translation>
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
        <source>Delete Station</source>
        <translation>Supprimer la station</translation>
    </message>
    <message>
        <source>Removing &quot;%1&quot;,
Are you sure ?</source>
        <translation>Suppression de « %1 »,
êtes-vous sûr ?</translation>
    </message>
    <message>
        <source>Download error</source>
        <translation>Erreur de téléchargement</translation>
    </message>
    <message>
        <source>Filename error</source>
        <translation>Erreur de nom de fichier</translation>
    </message>
    <message>
        <source>Can not overwrite local phonebook.
Please rename it on your webserver.</source>
        <translation>Impossible d&apos;écraser l&apos;annuaire local.
Veuillez le renommer sur votre serveur web.</translation>
    </message>
    <message>
        <source>The answer is larger than a phonebook can be (16 MiB): not loaded.</source>
        <translation>La réponse dépasse la taille maximale d&apos;un annuaire (16 Mio) : non chargée.</translation>
    </message>
    <message>
        <source>The phonebook server did not answer within %1 seconds.</source>
        <translation>Le serveur de l&apos;annuaire n&apos;a pas répondu dans les %1 secondes.</translation>
    </message>
    <message>
        <source>Phonebook URL</source>
        <translation>URL de l&apos;annuaire</translation>
    </message>
    <message>
        <source>A phonebook download is still running: try again when it has ended.</source>
        <translation>Un téléchargement d&apos;annuaire est encore en cours : réessayez quand il sera terminé.</translation>
    </message>
    <message>
        <source>Incorrect Phonebook URL</source>
        <translation>URL d&apos;annuaire incorrecte</translation>
    </message>
    <message>
        <source>Phonebook password sent unencrypted (http)</source>
        <translation>Mot de passe de l&apos;annuaire envoyé en clair (http)</translation>
    </message>
    <message>
        <source>The phonebook address redirects more than %1 times.</source>
        <translation>L&apos;adresse de l&apos;annuaire redirige plus de %1 fois.</translation>
    </message>
    <message>
        <source>The phonebook server redirects to no usable address.</source>
        <translation>Le serveur de l&apos;annuaire redirige vers une adresse inutilisable.</translation>
    </message>
    <message>
        <source>No station found in %1.</source>
        <translation>Aucune station trouvée dans %1.</translation>
    </message>
    <message>
        <source>%1 phonebooks are open: remove one to load another.</source>
        <translation>%1 annuaires sont ouverts : retirez-en un pour en charger un autre.</translation>
    </message>
    <message>
        <source>Station not saved</source>
        <translation>Station non enregistrée</translation>
    </message>
    <message>
        <source>The station &quot;%1&quot; was not saved to %2: %3.</source>
        <translation>La station « %1 » n&apos;a pas été enregistrée dans %2 : %3.</translation>
    </message>
    <message>
        <source>The phonebook download made no progress for %1 seconds: given up.</source>
        <translation>Le téléchargement de l&apos;annuaire n&apos;a pas progressé pendant %1 secondes : abandonné.</translation>
    </message>
    <message>
        <source>The phonebook %1 could not be downloaded.</source>
        <translation>L&apos;annuaire %1 n&apos;a pas pu être téléchargé.</translation>
    </message>
    <message>
        <source>Station not added</source>
        <translation>Station non ajoutée</translation>
    </message>
    <message>
        <source>The link&apos;s codec %1 cannot be used: the station &quot;%2&quot; is not added.</source>
        <translation>Le codec %1 du lien est inutilisable : la station « %2 » n&apos;est pas ajoutée.</translation>
    </message>
    <message>
        <source>The station &quot;%1&quot; is not added: the phonebook &quot;%2&quot; is full.
A phonebook lists at most %3 stations.</source>
        <translation>La station « %1 » n&apos;est pas ajoutée : l&apos;annuaire « %2 » est plein.
Un annuaire affiche au plus %3 stations.</translation>
    </message>
    <message>
        <source>Too many stations</source>
        <translation>Trop de stations</translation>
    </message>
    <message>
        <source>%1 holds %2 stations.
The station list shows only %3 of them; the others stay in the file.</source>
        <translation>%1 contient %2 stations.
La liste des stations n&apos;en affiche que %3 ; les autres restent dans le fichier.</translation>
    </message>
    <message>
        <source>Station names shortened</source>
        <translation>Noms de station raccourcis</translation>
    </message>
    <message>
        <source>Station names in %1 are longer than 255 bytes (%2 of them).
The station list shows them shortened to fit.</source>
        <translation>Des noms de station dans %1 dépassent 255 octets (%2).
La liste des stations les affiche raccourcis.</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Modifier</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Retirer</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Mettre à jour</translation>
    </message>
</context>
<context>
    <name>choosevideoio</name>
    <message>
        <source>Choose Video</source>
        <translation>Choisir la vidéo</translation>
    </message>
    <message>
        <source>Input Driver</source>
        <translation>Pilote d&apos;entrée</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message>
        <source>Blackmagic</source>
        <translation>Blackmagic</translation>
    </message>
    <message>
        <source>video input list</source>
        <translation>liste des entrées vidéo</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Résolution</translation>
    </message>
    <message>
        <source>resolution selection</source>
        <translation>choix de la résolution</translation>
    </message>
    <message>
        <source>fps</source>
        <translation>fps</translation>
    </message>
    <message>
        <source>framerate selection</source>
        <translation>choix de la fréquence d&apos;images</translation>
    </message>
    <message>
        <source>Output Driver</source>
        <translation>Pilote de sortie</translation>
    </message>
    <message>
        <source>video output list</source>
        <translation>liste des sorties vidéo</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortie</translation>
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
    <name>swupdate</name>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>A newer version of Zuvo Live is available: 1.1.7
Do you want to quit Zuvo Live and download this latest version ?
After downloading you can install Zuvo Live over the old one.
Version history:</source>
        <translation>Une version plus récente de Zuvo Live est disponible : 1.1.7
Voulez-vous quitter Zuvo Live et télécharger cette dernière version ?
Après le téléchargement, vous pouvez installer Zuvo Live par-dessus l&apos;ancienne version.
Historique des versions :</translation>
    </message>
    <message>
        <source>history list</source>
        <translation>liste de l&apos;historique</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Télécharger</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Ignorer cette version</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>After downloading, just install the new version over the old one.</source>
        <translation>Après le téléchargement, installez simplement la nouvelle version par-dessus l&apos;ancienne.</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
%3
Version history since your version %4:</source>
        <translation>Une version plus récente de %1 est disponible : %2
%3
Historique des versions depuis votre version %4 :</translation>
    </message>
    <message>
        <source>A newer version of %1 is available: %2
Version history since your version %3:</source>
        <translation>Une version plus récente de %1 est disponible : %2
Historique des versions depuis votre version %3 :</translation>
    </message>
    <message>
        <source>The update server&apos;s answer is larger than a versions file can be (16 MiB): not read.</source>
        <translation>La réponse du serveur de mise à jour dépasse la taille maximale d&apos;un fichier de versions (16 Mio) : non lue.</translation>
    </message>
</context>
<context>
    <name>uploadAFT</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>RA-Zieltabelle</source>
        <translation>Table de destination RA</translation>
    </message>
    <message>
        <source>Titel</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Beitragstyp</source>
        <translation>Type de sujet</translation>
    </message>
    <message>
        <source>Themenkennung</source>
        <translation>Code du thème</translation>
    </message>
    <message>
        <source>Quelle</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Informat</source>
        <translation>Informat</translation>
    </message>
    <message>
        <source>Aufnahmeort</source>
        <translation>Lieu d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Priorité</translation>
    </message>
    <message>
        <source>Ressort</source>
        <translation>Rubrique</translation>
    </message>
    <message>
        <source>Bearbeiter</source>
        <translation>Rédacteur</translation>
    </message>
    <message>
        <source>Rechteinhaber</source>
        <translation>Ayant droit</translation>
    </message>
    <message>
        <source>Kommentar</source>
        <translation>Commentaire</translation>
    </message>
    <message>
        <source>Audiocodec</source>
        <translation>Codec audio</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Débit</translation>
    </message>
    <message>
        <source>file name</source>
        <translation>nom du fichier</translation>
    </message>
    <message>
        <source>title</source>
        <translation>titre</translation>
    </message>
    <message>
        <source>quelle</source>
        <translation>source</translation>
    </message>
    <message>
        <source>informat</source>
        <translation>informat</translation>
    </message>
    <message>
        <source>aufnahme ort</source>
        <translation>lieu d&apos;enregistrement</translation>
    </message>
    <message>
        <source>bearbeiter</source>
        <translation>rédacteur</translation>
    </message>
    <message>
        <source>rechteinhaber</source>
        <translation>ayant droit</translation>
    </message>
    <message>
        <source>kommentar</source>
        <translation>commentaire</translation>
    </message>
    <message>
        <source>replicators</source>
        <translation>réplicateurs</translation>
    </message>
    <message>
        <source>VSat</source>
        <translation>VSat</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Can not log in</source>
        <translation>Connexion impossible</translation>
    </message>
    <message>
        <source>File loaded</source>
        <translation>Fichier chargé</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>SSL certificate error:
</source>
        <translation>Erreur de certificat SSL :
</translation>
    </message>
    <message>
        <source>Logged in</source>
        <translation>Connecté</translation>
    </message>
    <message>
        <source>Can not get transaction ID</source>
        <translation>Impossible d&apos;obtenir l&apos;ID de transaction</translation>
    </message>
    <message>
        <source>Registering upload</source>
        <translation>Enregistrement de l&apos;envoi</translation>
    </message>
    <message>
        <source>Error at registering upload</source>
        <translation>Erreur lors de l&apos;enregistrement de l&apos;envoi</translation>
    </message>
    <message>
        <source>Ready !</source>
        <translation>Terminé !</translation>
    </message>
    <message>
        <source>Getting history...</source>
        <translation>Chargement de l&apos;historique...</translation>
    </message>
</context>
<context>
    <name>uploadDIRA</name>
    <message>
        <source>DIRA upload</source>
        <translation>Envoi DIRA</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Remarques</translation>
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
        <translation>Débit</translation>
    </message>
    <message>
        <source>Destinations</source>
        <translation>Destinations</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Last change</source>
        <translation>Dernière modification</translation>
    </message>
    <message>
        <source>Upload status</source>
        <translation>État de l&apos;envoi</translation>
    </message>
    <message>
        <source>Creating box...</source>
        <translation>Création de la box...</translation>
    </message>
    <message>
        <source>Error at creating box</source>
        <translation>Erreur lors de la création de la box</translation>
    </message>
    <message>
        <source>Send file metadata...</source>
        <translation>Envoi des métadonnées du fichier...</translation>
    </message>
    <message>
        <source>Error at post file metadata</source>
        <translation>Erreur lors de l&apos;envoi des métadonnées du fichier</translation>
    </message>
    <message>
        <source>Error at uploading</source>
        <translation>Erreur lors de l&apos;envoi</translation>
    </message>
    <message>
        <source>Finishing upload...</source>
        <translation>Finalisation de l&apos;envoi...</translation>
    </message>
    <message>
        <source>Ready !</source>
        <translation>Terminé !</translation>
    </message>
    <message>
        <source>Error at finishing box</source>
        <translation>Erreur lors de la finalisation de la box</translation>
    </message>
    <message>
        <source>Getting history...</source>
        <translation>Chargement de l&apos;historique...</translation>
    </message>
    <message>
        <source>Error at history:%1, status:%2</source>
        <translation>Erreur de l&apos;historique : %1, statut : %2</translation>
    </message>
    <message>
        <source>Error at getting destinations:%1, status:%2</source>
        <translation>Erreur lors de la lecture des destinations : %1, statut : %2</translation>
    </message>
    <message>
        <source>, default</source>
        <translation>, par défaut</translation>
    </message>
</context>
<context>
    <name>uploadFT</name>
    <message>
        <source>Story upload</source>
        <translation>Envoi de sujet</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Sujet</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Lieu</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Commentaires</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Chemin</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>State</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Autre</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Plain HTTP</source>
        <translation>HTTP non chiffré</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Effacer l&apos;historique</translation>
    </message>
    <message>
        <source>Warning: the story service is reached without encryption</source>
        <translation>Attention : le service d&apos;envoi de sujets est joint sans chiffrement</translation>
    </message>
    <message>
        <source>Warning: Plain HTTP sends the files and the transfer token without encryption</source>
        <translation>Attention : HTTP non chiffré envoie les fichiers et le jeton de transfert en clair</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>Renvoyer</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>File added</source>
        <translation>Fichier ajouté</translation>
    </message>
    <message>
        <source>Error: File %1 is empty</source>
        <translation>Erreur : le fichier %1 est vide</translation>
    </message>
    <message>
        <source>Error: transmission of executable not supported</source>
        <translation>Erreur : l&apos;envoi d&apos;exécutables n&apos;est pas pris en charge</translation>
    </message>
    <message>
        <source>Select Audio to Add</source>
        <translation>Choisir l&apos;audio à ajouter</translation>
    </message>
    <message>
        <source>Audio files (*.wav *.bwf *.lpl *.mus *.mp3);Playlist (*.lpl);Any (*.*)</source>
        <translation>Fichiers audio (*.wav *.bwf *.lpl *.mus *.mp3);Liste de lecture (*.lpl);Tous (*.*)</translation>
    </message>
    <message>
        <source>Select Video to Add</source>
        <translation>Choisir la vidéo à ajouter</translation>
    </message>
    <message>
        <source>Video files (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Any (*.*)</source>
        <translation>Fichiers vidéo (*.mp4 *.avi *.3gp *.mv4 *.mpeg *.mkv *.wmv *.mov);Tous (*.*)</translation>
    </message>
    <message>
        <source>Select Image to Add</source>
        <translation>Choisir l&apos;image à ajouter</translation>
    </message>
    <message>
        <source>Image files (*.png *.gif *.jpg *.bmp *.tiff);Any (*.*)</source>
        <translation>Fichiers image (*.png *.gif *.jpg *.bmp *.tiff);Tous (*.*)</translation>
    </message>
    <message>
        <source>Select Text File to Add</source>
        <translation>Choisir le fichier texte à ajouter</translation>
    </message>
    <message>
        <source>Text Files (*.txt *.doc *.docx *.odt *.pdf);Any (*.*)</source>
        <translation>Fichiers texte (*.txt *.doc *.docx *.odt *.pdf);Tous (*.*)</translation>
    </message>
    <message>
        <source>Select File to Add</source>
        <translation>Choisir le fichier à ajouter</translation>
    </message>
    <message>
        <source>Any (*.*)</source>
        <translation>Tous (*.*)</translation>
    </message>
    <message>
        <source>%1 GB used / %2 GB remaining</source>
        <translation>%1 Go utilisés / %2 Go restants</translation>
    </message>
    <message>
        <source>Transfer stopped by user</source>
        <translation>Transfert arrêté par l&apos;utilisateur</translation>
    </message>
    <message>
        <source>Error: Trying again in %1 seconds</source>
        <translation>Erreur : nouvel essai dans %1 secondes</translation>
    </message>
    <message>
        <source>Story Cancelled</source>
        <translation>Sujet annulé</translation>
    </message>
    <message>
        <source>SSL certificate Error</source>
        <translation>Erreur de certificat SSL</translation>
    </message>
    <message>
        <source>Error at upload request, Server replied: %1</source>
        <translation>Erreur lors de la demande d&apos;envoi, le serveur a répondu : %1</translation>
    </message>
    <message>
        <source>Invalid Response</source>
        <translation>Réponse non valide</translation>
    </message>
    <message>
        <source>Error at upload, Server replied: %1</source>
        <translation>Erreur lors de l&apos;envoi, le serveur a répondu : %1</translation>
    </message>
    <message>
        <source>Ready, Story sent successfully</source>
        <translation>Terminé, sujet envoyé avec succès</translation>
    </message>
    <message>
        <source>Error at LRA list request, Server replied: %1</source>
        <translation>Erreur lors de la demande de la liste LRA, le serveur a répondu : %1</translation>
    </message>
    <message>
        <source>LRA list empty response</source>
        <translation>Liste LRA : réponse vide</translation>
    </message>
    <message>
        <source>LRA list read error</source>
        <translation>Liste LRA : erreur de lecture</translation>
    </message>
    <message>
        <source>Try Resend</source>
        <translation>Essayer de renvoyer</translation>
    </message>
    <message>
        <source>Meta data retrieved from story %1</source>
        <translation>Métadonnées reprises du sujet %1</translation>
    </message>
    <message>
        <source>Answer too long</source>
        <translation>Réponse trop longue</translation>
    </message>
</context>
<context>
    <name>x264thread</name>
    <message>
        <source>x264thread enqueued %1</source>
        <translation>x264thread : %1 en file d&apos;attente</translation>
    </message>
    <message>
        <source>Cannot allocate buffer</source>
        <translation>Impossible d&apos;allouer le tampon</translation>
    </message>
    <message>
        <source>Queue too large to catch up</source>
        <translation>File d&apos;attente trop longue pour rattraper le retard</translation>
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
