import '../styles/styles.css';
import { applyForceMotion } from '../styles';
import { renderPage } from '../lib/render-page';
import { ForceReminderPopup } from '../pages/force-reminder/ForceReminderPopup';

applyForceMotion();
renderPage('force-reminder-root', ForceReminderPopup);
